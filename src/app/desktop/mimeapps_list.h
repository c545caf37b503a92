// The default application of a MIME type in a mimeapps.list file: its "[Default
// Applications]" group maps a MIME type to a list of desktop file ids, the first of which
// is the default. Edits change that one key and leave the rest of the file as it is.
#pragma once

#include <string>
#include <string_view>

namespace tovrel::app {

inline constexpr std::string_view kDefaultApplicationsGroup = "Default Applications";

// The first desktop file id listed for mimeType, or empty when none is.
std::string defaultApplication(std::string_view listText, std::string_view mimeType);

// The file text with desktopId as the only default for mimeType ("mimeType=desktopId;"),
// adding the group when it is missing.
std::string withDefaultApplication(std::string_view listText, std::string_view mimeType, std::string_view desktopId);

// The file text with desktopId taken out of the list of mimeType when it is the default
// there (other ids stay in their order; the line goes when the list becomes empty).
// Unchanged when another application is the default.
std::string withoutDefaultApplication(std::string_view listText, std::string_view mimeType, std::string_view desktopId);

}  // namespace tovrel::app
