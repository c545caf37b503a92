/*
 * Path helpers that work on the text alone, except absolutePath, which asks the system for the
 * current directory. dirName and absolutePath both finish through cleanPath.
 */
#include "app/documents/path_names.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace tovrel::app {

std::string cleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path[0] == '/';
  std::vector<std::string_view> elements;
  size_t leadingParents = 0;  // ".." elements that a relative path cannot remove
  size_t i = 0;
  while (i < path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view element = path.substr(i, end - i);
    i = end + 1;
    if (element.empty() || element == ".") continue;
    if (element == "..") {
      // A ".." cancels the last real element. Leading ".." elements of a relative path are kept,
      // so "../a/../.." gives "../..". In a rooted path they are dropped, so "/.." is "/".
      if (elements.size() > leadingParents) {
        elements.pop_back();
      } else if (!rooted) {
        elements.push_back(element);
        ++leadingParents;
      }
      continue;
    }
    elements.push_back(element);
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < elements.size(); ++k) {
    if (k > 0) out += '/';
    out.append(elements[k]);
  }
  // A rooted path never ends empty because of the leading "/". Only a relative path that cleans
  // away entirely, such as "a/..", becomes ".".
  return out.empty() ? "." : out;
}

std::string baseName(std::string_view path) {
  if (path.empty()) return ".";
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return "/";
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string dirName(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // Keeping the slash in the substring lets "/a" give "/" rather than the empty string.
  return cleanPath(path.substr(0, slash + 1));
}

std::string absolutePath(std::string_view path) {
  if (path.empty()) return std::string(path);
  if (path[0] == '/') return cleanPath(path);
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the buffer is too small, so it doubles from 4096 bytes. After a failed try past
    // 1 MiB (at 2 MiB), or on any other error, the path comes back unchanged.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string(path);
    buffer.resize(buffer.size() * 2);
  }
  std::string joined = buffer.data();
  joined += '/';
  joined.append(path);
  return cleanPath(joined);
}

}  // namespace tovrel::app
