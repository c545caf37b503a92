// Text in double quotes with escapes, as Go's %q writes it: the form in which the engine's
// messages name tables and columns, and in which library versions that need quoting are
// written into the front matter (a YAML double-quoted scalar reads it back).
#pragma once

#include <string>
#include <string_view>

namespace tovrel::text {

// `"` and `\` and the C escapes (\a \b \f \n \r \t \v) are written with a backslash; other
// characters that cannot be seen (controls, non-ASCII spaces, format characters, private use,
// non-characters) as \xHH, \uHHHH or \UHHHHHHHH; bytes that are not UTF-8 as \xHH. Everything
// else is copied.
std::string quoted(std::string_view text);

}  // namespace tovrel::text
