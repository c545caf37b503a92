// The desktop entry that makes TovrelKit a handler of its documents, and the quoting of the
// executable's path in its Exec key.
#pragma once

#include <string>
#include <string_view>

namespace tovrel::app {

inline constexpr std::string_view kDesktopEntryGroup = "Desktop Entry";

// One argument of an Exec value, quoted as desktop entries demand: in double quotes, with
// '"', '`', '$' and '\' escaped by a backslash inside, and '%' doubled (a lone '%' would
// start a field code).
std::string quoteExecArgument(std::string_view argument);

// The Exec value (decoded, as a desktop reader sees it) that opens a document with the
// executable: the quoted path, a space and the file field code "%f".
std::string execFor(std::string_view executable);

// The whole desktop entry for the executable: an application named TovrelKit that opens
// documents of mimeType, with the given icon name. Values are escaped for the key-file
// syntax.
std::string desktopEntryText(std::string_view executable, std::string_view mimeType, std::string_view iconName);

// The decoded Exec value of a desktop entry's text; empty when it has none.
std::string desktopEntryExec(std::string_view entryText);

}  // namespace tovrel::app
