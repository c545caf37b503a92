// The title of a notebook as the start page and the search list show it.
#pragma once

#include <string>
#include <string_view>

namespace tovrel::app {

// The first Markdown heading outside the front matter and outside three-backtick fences:
// the line without its leading "#" characters, trimmed; headings that are empty after
// trimming are passed over. Lines end at "\n" (a "\r" before it is dropped). The front
// matter is the block from a first line "---" to the next line "---"; without that closing
// line there is no front matter. Empty when there is no heading.
std::string titleOf(std::string_view text);

}  // namespace tovrel::app
