// Reading and editing files in the freedesktop key-file syntax (desktop entries,
// mimeapps.list) without disturbing what the edit is not about: every other group, key,
// comment, blank line and line ending stays byte for byte as it was.
//
// Syntax understood: lines end with "\n" (a "\r" before it belongs to the line ending);
// leading blanks are ignored; a line starting with "#" is a comment; "[Name]" starts a
// group; "key=value" sets a key, with blanks around "=" ignored. A group may appear more
// than once; a key set twice counts with its last value, as the desktop's own readers do.
// Key names compare exactly ("Exec[de]" is not "Exec").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel::app {

// The value of `key` in `group` as written in the file (escape sequences not decoded);
// nothing when no such key is set.
std::optional<std::string> keyFileRawValue(std::string_view text, std::string_view group, std::string_view key);

// The text with `key` in `group` set to `rawValue` (already escaped): the first line that
// sets the key is rewritten in place and later lines setting it are dropped; when the group
// has no such key, the line goes after the group's last key (or its header); when the group
// is missing, it is appended at the end, after a blank line.
std::string setKeyFileValue(std::string_view text, std::string_view group, std::string_view key,
                            std::string_view rawValue);

// The text without any line setting `key` in `group`.
std::string removeKeyFileKey(std::string_view text, std::string_view group, std::string_view key);

// Escapes a string value: "\" becomes "\\", newline "\n", tab "\t", carriage return "\r",
// and a leading space "\s".
std::string escapeKeyFileString(std::string_view value);

// Decodes the escape sequences above; an unknown sequence or a lone trailing backslash is
// kept as written.
std::string unescapeKeyFileString(std::string_view raw);

// Splits a raw list value ("a;b;") at the semicolons that are not escaped as "\;". The
// elements stay raw; an empty element after the last separator is not part of the list.
std::vector<std::string> splitKeyFileList(std::string_view raw);

}  // namespace tovrel::app
