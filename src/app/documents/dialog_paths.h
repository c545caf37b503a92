// The pure rules around the native file dialogs: what the save dialog starts with and what
// becomes of the path the user chose.
#pragma once

#include <string>
#include <string_view>

namespace tovrel::app {

// Where the save dialog starts: the directory of the current path (empty when it has none)
// and its file name. "/docs/a.tovrel" gives "/docs" and "a.tovrel".
struct SaveDialogPreset {
  std::string directory;
  std::string fileName;
};
SaveDialogPreset saveDialogPreset(std::string_view currentPath);

// The notebook path for a chosen save path: ".tovrel" appended by files::withDefaultExtension
// (when the last element has no "." at all). An empty path stays empty (a cancelled dialog).
std::string saveDialogResultPath(std::string_view chosen);

// The CSV file for a chosen export path: ".csv" appended by the same rule.
std::string csvDialogResultPath(std::string_view chosen);

// The file for a chosen export path: extension (".html") appended by the same rule.
std::string exportDialogResultPath(std::string_view chosen, std::string_view extension);

}  // namespace tovrel::app
