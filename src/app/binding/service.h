// What a shell needs of the service: call a bound method by name with positional JSON
// arguments. The method table of Notebook implements it; shells (serve mode, the desktop
// window) carry calls to it and answers back.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tovrel::app {

struct Answer {
  enum class Kind {
    Result,         // the call succeeded: resultJson holds the encoded result ("null" for none)
    Error,          // the method failed: error holds its text, exactly
    UnknownMethod,  // no such bound method: error says so
    BadArguments,   // the arguments could not be decoded: error names the method and argument
  };
  Kind kind = Kind::Result;
  std::string resultJson = "null";
  std::string error;
};

class Service {
 public:
  virtual ~Service() = default;
  // Calls a bound method. args is the JSON array of positional arguments (anything else is
  // BadArguments). Thread-safe: shells call it from many threads at once.
  virtual Answer call(std::string_view method, const nlohmann::json& args) = 0;
};

}  // namespace tovrel::app
