/*
 * Words the kind of a JSON value for argument error texts, and writes JSON compactly, with invalid
 * UTF-8 replaced instead of thrown.
 */
#include "app/binding/binding.h"

namespace tovrel::app {

std::string jsonKindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::number_integer:
    // Signed and unsigned integers both read as "an integer", matching what the int64_t decoder
    // asks for.
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "an unsupported value";
  }
}

std::string dumpJson(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tovrel::app
