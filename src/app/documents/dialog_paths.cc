#include "app/documents/dialog_paths.h"

namespace tovrel::app {

SaveDialogPreset saveDialogPreset(std::string_view currentPath) {
  size_t slash = currentPath.rfind('/');
  if (slash == std::string_view::npos) return {"", std::string(currentPath)};
  std::string directory = slash == 0 ? std::string(1, '/') : std::string(currentPath.substr(0, slash));
  return {std::move(directory), std::string(currentPath.substr(slash + 1))};
}

std::string saveDialogResultPath(std::string_view chosen) {
  std::string path(chosen);
  if (path.empty()) return path;
  size_t slash = path.rfind('/');
  std::string_view lastElement =
      slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
  if (lastElement.find('.') == std::string_view::npos) path += ".tovrel";
  return path;
}

std::string csvDialogResultPath(std::string_view chosen) { return exportDialogResultPath(chosen, ".csv"); }

std::string exportDialogResultPath(std::string_view chosen, std::string_view extension) {
  std::string path(chosen);
  if (path.empty()) return path;
  size_t separator = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
    path += extension;
  }
  return path;
}

}  // namespace tovrel::app
