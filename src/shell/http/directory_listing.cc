/*
 * Produces JSON listings of directories for a file chooser. listDirectory resolves the requested
 * path (the home directory when it is empty) and reads the entries through readEntries. It then
 * sorts them with listedBefore and adds the parent and home paths. Every failure carries the
 * system's error text.
 */
#include "shell/http/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tovrel::shell::http {
namespace {

struct Entry {
  std::string name;
  bool isDirectory = false;
  std::uint64_t size = 0;
};

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool listedBefore(const Entry& a, const Entry& b) {
  // Directories come before files. Within each group, names compare by lowercased ASCII, and the
  // exact name breaks ties, so "A" lists before "a".
  if (a.isDirectory != b.isDirectory) return a.isDirectory;
  std::string lowerA = lowerAscii(a.name), lowerB = lowerAscii(b.name);
  if (lowerA != lowerB) return lowerA < lowerB;
  return a.name < b.name;
}

std::string parentOf(const std::string& path) {
  if (path == "/") return {};
  std::size_t slash = path.rfind('/');
  // "/home/x" gives "/home", "/home" gives "/" because its slash is at index 0, and "/" gives the
  // empty string.
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads the entries of an open directory; closes it. Fails with the system's message.
Result<std::vector<Entry>> readEntries(DIR* directory) {
  std::vector<Entry> entries;
  int directoryFd = dirfd(directory);
  while (true) {
    // readdir returns null both at the end and on error. Clearing errno first is what tells the
    // two apart after the loop.
    errno = 0;
    dirent* item = readdir(directory);
    if (!item) break;
    std::string_view name = item->d_name;
    // This also skips "." and "..".
    if (name.empty() || name.front() == '.') continue;
    Entry entry{std::string(name)};
    struct stat info {};
    // Following the link gives the target's type and size. For a dangling link, the second call
    // stats the link itself, so the entry is still listed. If both calls fail, the entry stays a
    // 0-byte non-directory.
    if (fstatat(directoryFd, item->d_name, &info, 0) == 0 ||
        fstatat(directoryFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
      entry.isDirectory = S_ISDIR(info.st_mode);
      if (S_ISREG(info.st_mode)) entry.size = static_cast<std::uint64_t>(info.st_size);
    }
    entries.push_back(std::move(entry));
  }
  int readError = errno;
  closedir(directory);
  if (readError != 0) return fail(std::strerror(readError));
  return entries;
}

}  // namespace

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  // On any failure of the lookup, including too small a buffer, the result falls through to "/".
  std::vector<char> buffer(16384);
  passwd record{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return "/";
}

Result<nlohmann::json> listDirectory(std::string_view requested) {
  std::string home = homeDirectory();
  std::string path = requested.empty() ? home : std::string(requested);
  if (path.front() != '/') return fail("not an absolute path: " + path);
  // A path with an embedded NUL would be cut short by the C calls below, so it is refused as not
  // found.
  if (path.find('\0') != std::string::npos) return fail(std::strerror(ENOENT));

  char resolved[PATH_MAX];
  // realpath fails for a missing path, and it resolves ".", ".." and symbolic links into the
  // absolute path reported back.
  if (!realpath(path.c_str(), resolved)) return fail(std::strerror(errno));
  std::string absolute = resolved;

  DIR* directory = opendir(absolute.c_str());
  if (!directory) return fail(std::strerror(errno));
  Result<std::vector<Entry>> entries = readEntries(directory);
  if (!entries) return fail(entries.error());
  std::sort(entries->begin(), entries->end(), listedBefore);

  nlohmann::json listed = nlohmann::json::array();
  for (const Entry& entry : *entries) {
    listed.push_back({{"name", entry.name}, {"dir", entry.isDirectory}, {"size", entry.size}});
  }
  return nlohmann::json{
      {"path", absolute}, {"parent", parentOf(absolute)}, {"home", home}, {"entries", std::move(listed)}};
}

}  // namespace tovrel::shell::http
