// The one rule by which a save or export dialog's answer gets its extension, shared by the
// service (which writes the file) and the desktop chooser (which must ask about that same file
// before replacing it).
#pragma once

#include <string>
#include <string_view>

namespace tovrel::files {

// chosen with extension (".tovrel", ".csv") appended when its last element, after the last
// "/" or "\", has no "." at all; any extension, a trailing "." or a leading one (".hidden") is
// kept. An empty path stays empty (a cancelled dialog).
std::string withDefaultExtension(std::string_view chosen, std::string_view extension);

}  // namespace tovrel::files
