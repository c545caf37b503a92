// The binding of service methods: decoding positional JSON arguments into the declared
// parameter types, and encoding results as JSON text. A call whose arguments cannot be
// decoded fails here, before it reaches the method, with an error that names the method and
// the argument.
//
// Decoding follows the JSON conventions of the front end: null decodes to the type's empty
// value (empty text, false, 0, empty list); numbers decode into integers only when they are
// integral; every other mismatch is an error.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <concepts>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/binding/service.h"
#include "core/result.h"

namespace tovrel::app {

// Decodes one argument. Returns an empty text on success, else what was expected
// ("a string", "a list of strings", ...) or a decoder's own message.
template <class T>
struct ArgDecoder;

std::string jsonKindName(const nlohmann::json& value);

template <>
struct ArgDecoder<std::string> {
  static std::string decode(const nlohmann::json& in, std::string& out) {
    if (in.is_null()) return {};
    if (!in.is_string()) return "a string";
    out = in.get_ref<const std::string&>();
    return {};
  }
};

template <>
struct ArgDecoder<bool> {
  static std::string decode(const nlohmann::json& in, bool& out) {
    if (in.is_null()) return {};
    if (!in.is_boolean()) return "a boolean";
    out = in.get<bool>();
    return {};
  }
};

template <>
struct ArgDecoder<int64_t> {
  static std::string decode(const nlohmann::json& in, int64_t& out) {
    if (in.is_null()) return {};
    if (in.is_number_integer()) {
      if (in.is_number_unsigned() && in.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
        return "an integer in 64-bit range";
      out = in.get<int64_t>();
      return {};
    }
    if (in.is_number_float()) {
      double value = in.get<double>();
      // 2^63 itself is out of range; every double below it converts exactly.
      if (std::trunc(value) != value || value < -9223372036854775808.0 || value >= 9223372036854775808.0)
        return "an integer";
      out = static_cast<int64_t>(value);
      return {};
    }
    return "an integer";
  }
};

template <class T>
struct ArgDecoder<std::vector<T>> {
  static std::string decode(const nlohmann::json& in, std::vector<T>& out) {
    if (in.is_null()) return {};
    if (!in.is_array()) return "a list";
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      T item{};
      if (std::string expected = ArgDecoder<T>::decode(in[i], item); !expected.empty())
        return "a list whose element " + std::to_string(i + 1) + " is " + expected;
      out.push_back(std::move(item));
    }
    return {};
  }
};

template <class T>
struct ArgDecoder<std::map<std::string, T>> {
  static std::string decode(const nlohmann::json& in, std::map<std::string, T>& out) {
    if (in.is_null()) return {};
    if (!in.is_object()) return "an object";
    out.clear();
    for (const auto& [key, value] : in.items()) {
      T item{};
      if (std::string expected = ArgDecoder<T>::decode(value, item); !expected.empty())
        return "an object whose member \"" + key + "\" is " + expected;
      out.emplace(key, std::move(item));
    }
    return {};
  }
};

// Encodes a result as JSON text; invalid UTF-8 in texts is replaced, never an error.
std::string dumpJson(const nlohmann::json& value);

// A record with a direct writer, found by argument-dependent lookup:
// std::string jsonText(const T&) giving the same text as dumping its to_json tree.
template <class T>
concept HasJsonText = requires(const T& value) {
  { jsonText(value) } -> std::convertible_to<std::string>;
};

template <class T>
std::string encodeValue(const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return dumpJson(nlohmann::json(value));
  } else if constexpr (HasJsonText<T>) {
    return jsonText(value);
  } else {
    nlohmann::json out;
    to_json(out, value);
    return dumpJson(out);
  }
}
template <class T>
std::string encodeValue(const std::vector<T>& values) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& value : values) {
    if constexpr (std::is_same_v<T, std::string>) {
      out.push_back(value);
    } else {
      nlohmann::json item;
      to_json(item, value);
      out.push_back(std::move(item));
    }
  }
  return dumpJson(out);
}
template <class T>
std::string encodeValue(const std::optional<T>& value) {
  return value ? encodeValue(*value) : std::string("null");
}
inline std::string encodeValue(bool value) { return value ? "true" : "false"; }

template <class T>
Answer answerOf(T&& value) {
  Answer answer;
  answer.resultJson = encodeValue(value);
  return answer;
}
template <class T>
Answer answerOf(Result<T>&& result) {
  if (!result) return Answer{Answer::Kind::Error, "null", result.error()};
  return answerOf(std::move(result).value());
}
inline Answer answerOf(Result<void>&& result) {
  if (!result) return Answer{Answer::Kind::Error, "null", result.error()};
  return Answer{};
}

// The parameter list of a lambda or function object, for deducing what to decode.
template <class Fn>
struct CallableTraits : CallableTraits<decltype(&Fn::operator())> {};
template <class Class, class Return, class... Args>
struct CallableTraits<Return (Class::*)(Args...) const> {
  using Arguments = std::tuple<std::decay_t<Args>...>;
};

// One bound method: an invoker that decodes the JSON list of positional arguments into the
// parameter types of fn, calls it and encodes what it returns.
class BoundMethod {
 public:
  // argNames label the arguments in error texts, in order.
  template <class Fn>
  static BoundMethod of(std::string name, std::vector<std::string> argNames, Fn fn) {
    using Arguments = typename CallableTraits<Fn>::Arguments;
    BoundMethod method;
    method.invoke_ = [fn = std::move(fn), name = std::move(name),
                      argNames = std::move(argNames)](const nlohmann::json& args) -> Answer {
      Arguments values{};
      if (std::string error = decodeAll<0>(name, argNames, args, values); !error.empty())
        return Answer{Answer::Kind::BadArguments, "null", error};
      if constexpr (std::is_void_v<decltype(std::apply(fn, std::move(values)))>) {
        std::apply(fn, std::move(values));
        return Answer{};
      } else {
        return answerOf(std::apply(fn, std::move(values)));
      }
    };
    return method;
  }

  Answer call(const nlohmann::json& args) const { return invoke_(args); }

 private:
  template <size_t I, class Tuple>
  static std::string decodeAll(const std::string& name, const std::vector<std::string>& argNames,
                               const nlohmann::json& args, Tuple& values) {
    constexpr size_t count = std::tuple_size_v<Tuple>;
    if constexpr (I == 0) {
      if (!args.is_array()) return name + ": the arguments must be a JSON list";
      if (args.size() != count)
        return name + ": expects " + std::to_string(count) + " argument" + (count == 1 ? "" : "s") + ", got " +
               std::to_string(args.size());
    }
    if constexpr (I < count) {
      using T = std::tuple_element_t<I, Tuple>;
      if (std::string expected = ArgDecoder<T>::decode(args[I], std::get<I>(values)); !expected.empty()) {
        std::string label = I < argNames.size() ? " (" + argNames[I] + ")" : "";
        return name + ": argument " + std::to_string(I + 1) + label + " must be " + expected + ", got " +
               jsonKindName(args[I]);
      }
      return decodeAll<I + 1>(name, argNames, args, values);
    }
    return {};
  }

  std::function<Answer(const nlohmann::json&)> invoke_;
};

}  // namespace tovrel::app
