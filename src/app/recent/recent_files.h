// The recent-files list: a JSON array in the configuration directory, newest entry first,
// at most kMaxRecentFiles entries of {"path", "name" (content URIs only), "opened"}.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/time/rfc3339_time.h"
#include "core/result.h"

namespace tovrel::app {

inline constexpr size_t kMaxRecentFiles = 12;
inline constexpr size_t kTitlePrefixBytes = 65536;  // titles are looked for in this prefix

// One entry as Recent answers it:
// {"path", "name", "dir", "title", "opened" (RFC 3339), "missing"}.
struct RecentFile {
  std::string path;            // as stored: an absolute path or a "content://" URI
  std::string name;            // last path element; for content URIs the stored name
  std::string dir;             // directory of the path; empty for content URIs
  std::string title;           // titleOf the file's first kTitlePrefixBytes; empty when missing
  timeutil::Timestamp opened;  // when it was last added
  bool missing = false;        // the file could not be looked up; false for content URIs
};

void to_json(nlohmann::json& out, const RecentFile& file);

// Both name the same document: content URIs byte for byte, other paths lexically cleaned
// and compared ignoring letter case.
bool samePath(std::string_view a, std::string_view b);

// The list file. Thread-safe: every method holds recentMu_ for its whole run, reading and
// writing included, so read-modify-write sequences never interleave.
class RecentFiles {
 public:
  // listPath: where the list lives; nothing means there is no list: Recent answers empty,
  // Add, Remove and Clear succeed without effect.
  explicit RecentFiles(std::optional<std::filesystem::path> listPath);

  const std::optional<std::filesystem::path>& listPath() const { return listPath_; }

  // The entries, newest first, with name, directory, title and whether the file is
  // missing. A list file that is missing, unreadable or malformed reads as empty.
  std::vector<RecentFile> recent();

  // Puts the document in front with the current local time, dropping earlier entries of
  // the same path and keeping at most kMaxRecentFiles. A content URI is kept as given with
  // its display name; any other path is made absolute and stored without a name. An empty
  // path does nothing.
  Result<void> add(const std::string& path, const std::string& name);

  // Drops every entry of the same path.
  Result<void> remove(const std::string& path);

  // Writes an empty list.
  Result<void> clear();

 private:
  struct Entry {
    std::string path;
    std::string name;
    timeutil::Timestamp opened;
  };

  // REQUIRES: recentMu_ is held.
  std::vector<Entry> readList() const;
  // REQUIRES: recentMu_ is held.
  Result<void> writeList(const std::vector<Entry>& entries) const;

  const std::optional<std::filesystem::path> listPath_;
  std::mutex recentMu_;  // held for each whole read-modify-write of the list file
};

}  // namespace tovrel::app
