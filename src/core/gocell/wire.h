// The wire form of the worker protocol and of the tools service: one JSON object per line,
// with <, > and & inside strings written as \u escapes (as Go's encoder writes them), and the
// conversion of numbers that arrive in messages.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tovrel::gocell {

// One message as a line: compact JSON, HTML-escaped, invalid UTF-8 replaced, then "\n".
std::string encodeLine(const nlohmann::json& message);

// A value of a message as the receiving side uses it: a number becomes a signed 64-bit
// integer when it is one in range, else a double; a list is converted element by element;
// anything else (text, boolean, null, object) stays as it is.
nlohmann::json fromJson(const nlohmann::json& value);

// The value with every NaN or infinite double replaced by null (JSON has no form for them),
// looked for in lists recursively.
nlohmann::json finiteOrNull(const nlohmann::json& value);

}  // namespace tovrel::gocell
