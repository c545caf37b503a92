// The info string of a CSV cell ("table=people sep=; pk=id") and the separator it implies.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tovrel::db {

// Words separated by white space, each cut at its first "=" into key and value (a word
// without "=" is a key with an empty value); a later word with the same key wins.
std::map<std::string, std::string> parseInfo(std::string_view info);

// The field separator, one character as UTF-8 bytes. A non-empty sep decides: "tab" or the
// two characters backslash and t give a tab, anything else its first character. Without
// sep, the first line of text (up to the first LF) decides: the most frequent of comma,
// semicolon and tab, ties going to the earlier of the three (so comma when none occurs).
std::string delimiter(std::string_view sep, std::string_view text);

}  // namespace tovrel::db
