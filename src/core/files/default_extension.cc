/*
 * Appends the extension only when the last path element has no dot: "a/b" with ".csv" becomes
 * "a/b.csv", while "a.x/b.y" stays as it is.
 */
#include "core/files/default_extension.h"

namespace tovrel::files {

std::string withDefaultExtension(std::string_view chosen, std::string_view extension) {
  std::string path(chosen);
  if (path.empty()) return path;
  size_t separator = path.find_last_of("/\\");
  size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  if (path.find('.', nameStart) == std::string::npos) path += extension;
  return path;
}

}  // namespace tovrel::files
