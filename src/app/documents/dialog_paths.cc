/*
 * Splits the current path into the save dialog's start directory and file name. Chosen paths are
 * passed to files::withDefaultExtension with the notebook, CSV or given extension.
 */
#include "app/documents/dialog_paths.h"

#include "core/files/default_extension.h"

namespace tovrel::app {

SaveDialogPreset saveDialogPreset(std::string_view currentPath) {
  size_t slash = currentPath.rfind('/');
  if (slash == std::string_view::npos) return {"", std::string(currentPath)};
  // A file at the root keeps "/" as its directory, so "/a.tovrel" gives "/" and "a.tovrel". A path
  // with no slash gives an empty directory.
  std::string directory = slash == 0 ? std::string(1, '/') : std::string(currentPath.substr(0, slash));
  return {std::move(directory), std::string(currentPath.substr(slash + 1))};
}

std::string saveDialogResultPath(std::string_view chosen) { return files::withDefaultExtension(chosen, ".tovrel"); }

std::string csvDialogResultPath(std::string_view chosen) { return files::withDefaultExtension(chosen, ".csv"); }

std::string exportDialogResultPath(std::string_view chosen, std::string_view extension) {
  return files::withDefaultExtension(chosen, extension);
}

}  // namespace tovrel::app
