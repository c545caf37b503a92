/*
 * Keeps the recent-files list as a JSON file that is the list's only state. Each public method
 * takes recentMu_, reads the whole file with readList, builds a new vector and, for add, remove
 * and clear, writes it back whole with writeList. recent() adds details looked up per entry: name,
 * directory, a missing flag and a title read from the file's first bytes; content URIs are never
 * touched on disk. samePath decides which entries add and remove treat as one document.
 */
#include "app/recent/recent_files.h"

#include <sys/stat.h>

#include "app/recent/document_title.h"
#include "core/files/file_io.h"
#include "app/documents/path_names.h"
#include "core/text/text_case.h"

namespace tovrel::app {

namespace {

constexpr std::string_view kContentScheme = "content://";

// A path shorter than the scheme gives a shorter substring, which compares unequal.
bool isContentUri(std::string_view path) { return path.substr(0, kContentScheme.size()) == kContentScheme; }

// Reads one stored entry; false when the value is not an entry. Missing or null members
// keep their empty values.
template <class Entry>
bool readEntry(const nlohmann::json& value, Entry& entry) {
  // A null array element is accepted as an entry with an empty path and name.
  if (value.is_null()) return true;
  if (!value.is_object()) return false;
  auto text = [&](const char* key, std::string& into) {
    auto member = value.find(key);
    if (member == value.end() || member->is_null()) return true;
    if (!member->is_string()) return false;
    into = member->template get<std::string>();
    return true;
  };
  std::string opened;
  if (!text("path", entry.path) || !text("name", entry.name) || !text("opened", opened)) {
    return false;
  }
  if (!opened.empty()) {
    std::optional<timeutil::Timestamp> time = timeutil::parseRfc3339(opened);
    // A present but unparsable "opened" rejects the entry, and readList then drops the whole list.
    if (!time) return false;
    entry.opened = *time;
  }
  return true;
}

}  // namespace

void to_json(nlohmann::json& out, const RecentFile& file) {
  out = nlohmann::json{{"path", file.path},
                       {"name", file.name},
                       {"dir", file.dir},
                       {"title", file.title},
                       {"opened", timeutil::formatRfc3339(file.opened)},
                       {"missing", file.missing}};
}

bool samePath(std::string_view a, std::string_view b) {
  // If either side is a content URI, only an exact match counts; otherwise "/Home/a.md" and
  // "/home/./a.md" name the same document.
  if (isContentUri(a) || isContentUri(b)) return a == b;
  return text::equalFold(cleanPath(a), cleanPath(b));
}

RecentFiles::RecentFiles(std::optional<std::filesystem::path> listPath) : listPath_(std::move(listPath)) {}

std::vector<RecentFiles::Entry> RecentFiles::readList() const {
  std::vector<Entry> entries;
  if (!listPath_) return entries;
  Result<std::string> content = files::readWholeFile(*listPath_);
  if (!content) return entries;
  // With exceptions off, malformed JSON parses to a discarded value, which fails is_array and
  // reads as an empty list.
  nlohmann::json list = nlohmann::json::parse(*content, nullptr, /*allow_exceptions=*/false);
  if (!list.is_array()) return entries;
  for (const nlohmann::json& value : list) {
    Entry entry;
    // One bad entry empties the whole result, so the next add writes a list holding only the new
    // entry.
    if (!readEntry(value, entry)) return {};
    entries.push_back(std::move(entry));
  }
  return entries;
}

Result<void> RecentFiles::writeList(const std::vector<Entry>& entries) const {
  if (!listPath_) return {};
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Entry& entry : entries) {
    nlohmann::ordered_json value;
    value["path"] = entry.path;
    // The name member is written only when it is non-empty, which matches what add stores for
    // content URIs only.
    if (!entry.name.empty()) value["name"] = entry.name;
    value["opened"] = timeutil::formatRfc3339(entry.opened);
    list.push_back(std::move(value));
  }
  // The configuration directory is created first, so the first write works on a fresh system.
  Result<void> made = files::makeDirectories(listPath_->parent_path());
  if (!made) return made;
  // Invalid UTF-8 in a path is written as U+FFFD rather than failing the whole list.
  std::string text = list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return files::writeWholeFile(*listPath_, text, 0644);
}

std::vector<RecentFile> RecentFiles::recent() {
  std::lock_guard<std::mutex> lock(recentMu_);
  std::vector<RecentFile> files;
  for (Entry& entry : readList()) {
    RecentFile file;
    file.path = entry.path;
    file.opened = entry.opened;
    if (isContentUri(entry.path)) {
      file.name = entry.name;
    } else {
      file.name = baseName(entry.path);
      file.dir = dirName(entry.path);
      struct stat info {};
      // Any stat failure, such as a missing file or denied permission, marks the entry as missing.
      file.missing = ::stat(entry.path.c_str(), &info) != 0;
      if (!file.missing) {
        // A file that exists but cannot be read keeps an empty title without being marked missing.
        if (auto prefix = files::readFilePrefix(entry.path, kTitlePrefixBytes)) file.title = titleOf(*prefix);
      }
    }
    files.push_back(std::move(file));
  }
  return files;
}

Result<void> RecentFiles::add(const std::string& path, const std::string& name) {
  if (path.empty()) return {};
  Entry added;
  if (isContentUri(path)) {
    added.path = path;
    added.name = name;
  } else {
    // The path is made absolute so that relative paths given from different working directories
    // compare equal.
    added.path = absolutePath(path);
  }
  // The time is taken before the lock is acquired.
  added.opened = timeutil::nowLocal();
  std::lock_guard<std::mutex> lock(recentMu_);
  std::vector<Entry> entries{added};
  for (Entry& entry : readList()) {
    // The new entry comes first and the loop stops at kMaxRecentFiles, so with 12 stored entries
    // at most 11 old ones follow it; skipped duplicates of the added path take no slot.
    if (entries.size() == kMaxRecentFiles) break;
    if (!samePath(entry.path, added.path)) entries.push_back(std::move(entry));
  }
  return writeList(entries);
}

Result<void> RecentFiles::remove(const std::string& path) {
  // The path is normalised as add does, so a relative path matches the stored absolute one.
  const std::string removed = isContentUri(path) ? path : absolutePath(path);
  std::lock_guard<std::mutex> lock(recentMu_);
  std::vector<Entry> kept;
  for (Entry& entry : readList()) {
    if (!samePath(entry.path, removed)) kept.push_back(std::move(entry));
  }
  return writeList(kept);
}

Result<void> RecentFiles::clear() {
  std::lock_guard<std::mutex> lock(recentMu_);
  // Clearing writes an empty JSON array instead of deleting the file.
  return writeList({});
}

}  // namespace tovrel::app
