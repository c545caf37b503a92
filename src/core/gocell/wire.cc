/*
 * Turns messages into the lines the other side reads and adjusts the values that cross the wire:
 * encodeLine writes one escaped line, fromJson narrows incoming numbers, and finiteOrNull removes
 * values JSON cannot carry.
 */
#include "core/gocell/wire.h"

#include <cmath>
#include <cstdint>

namespace tovrel::gocell {

std::string encodeLine(const nlohmann::json& message) {
  // Indent -1 gives compact output without newlines, so the "\n" added at the end is the line's
  // only break.
  std::string compact = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The three characters and the two line separators occur only inside strings in compact
  // JSON, so escaping them wherever they stand keeps the text valid.
  std::string out;
  out.reserve(compact.size() + 1);
  for (size_t i = 0; i < compact.size(); ++i) {
    char c = compact[i];
    if (c == '<') {
      out += "\\u003c";
    } else if (c == '>') {
      out += "\\u003e";
    } else if (c == '&') {
      out += "\\u0026";
    } else if (c == '\xE2' && i + 2 < compact.size() && compact[i + 1] == '\x80' &&
               (compact[i + 2] == '\xA8' || compact[i + 2] == '\xA9')) {
      // The three-byte UTF-8 sequence becomes one escape, and the loop skips its two trailing
      // bytes.
      out += compact[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
  out += '\n';
  return out;
}

nlohmann::json fromJson(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    uint64_t number = value.get<uint64_t>();
    // Only values above INT64_MAX become doubles; for example 2^63 turns into
    // 9223372036854775808.0.
    if (number <= uint64_t(INT64_MAX)) return static_cast<int64_t>(number);
    return static_cast<double>(number);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& element : value) out.push_back(fromJson(element));
    return out;
  }
  return value;
}

nlohmann::json finiteOrNull(const nlohmann::json& value) {
  if (value.is_number_float() && !std::isfinite(value.get<double>())) return nullptr;
  if (value.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& element : value) out.push_back(finiteOrNull(element));
    return out;
  }
  return value;
}

}  // namespace tovrel::gocell
