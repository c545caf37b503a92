// The YAML front matter block at the start of a document, and the text forms the `libs`
// block is written in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovrel::document {

// The front matter block at the start of `text` (a view into it), empty when there is
// none: the first line's content is exactly "---" and a later line's content is exactly
// "---" or "..."; the block runs through the first such closing line and its line end.
std::string_view frontMatter(std::string_view text);

// A library name as written in the `libs` block: bare when it is a letter, digit or
// underscore followed by letters, digits, underscores, dots, hyphens and slashes; else in
// double quotes with inner double quotes escaped by a backslash.
std::string formatLibName(std::string_view name);

// A version as written in the `libs` block: bare only when it has at least two dots and
// follows the bare-name rule (1.2.3), so YAML never reads it as a number; else in double
// quotes with inner double quotes escaped by a backslash.
std::string formatLibVersion(std::string_view version);

}  // namespace tovrel::document
