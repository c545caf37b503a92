// Request bodies as JSON. The parser itself is iterative, but copying, dumping and decoding a
// parsed value recurse once per level, so a body of a few hundred kilobytes of "[" would
// overflow a thread's stack further on. Bodies nested deeper than a limit are refused here.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tovrel::shell::http {

// Far beyond any value the front end sends (documents, rows, query parameters), far below
// what the recursion can take.
inline constexpr std::size_t kMaxJsonNesting = 256;

// The deepest nesting of arrays and objects in text (brackets inside strings do not count).
// For text that is not JSON the count is still an upper bound of what a parser would build.
std::size_t jsonNestingDepth(std::string_view text);

// The body as a JSON object; nullopt when it is not valid JSON, not an object, or nested
// deeper than maxNesting.
std::optional<nlohmann::json> parseJsonObject(std::string_view body, std::size_t maxNesting = kMaxJsonNesting);

}  // namespace tovrel::shell::http
