/*
 * Guards JSON parsing of request bodies. jsonNestingDepth scans the text once, counting bracket
 * depth outside strings. parseJsonObject runs it first, so a too-deep body is refused before
 * nlohmann's parser builds any value.
 */
#include "shell/http/json_body.h"

#include <algorithm>

namespace tovrel::shell::http {

std::size_t jsonNestingDepth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::optional<nlohmann::json> parseJsonObject(std::string_view body, std::size_t maxNesting) {
  if (jsonNestingDepth(body) > maxNesting) return std::nullopt;
  nlohmann::json value = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!value.is_object()) return std::nullopt;
  return value;
}

}  // namespace tovrel::shell::http
