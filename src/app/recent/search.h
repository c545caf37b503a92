// Full-text search over the notebooks that the front end names (start page and file menu).
// Reads files only and takes no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel::app {

inline constexpr size_t kSearchMaxFileBytes = 20 * 1024 * 1024;  // larger files are skipped
inline constexpr size_t kSearchMaxHits = 50;                     // hits per file
inline constexpr size_t kSearchMaxLineBytes = 8 * 1024 * 1024;   // a longer line ends the scan
inline constexpr size_t kSnippetBytes = 160;
inline constexpr size_t kSnippetLead = 53;  // bytes of the line shown before the match

// One matching line: {"line": 1-based line number, "text": snippet}.
struct SearchHit {
  int64_t line = 0;
  std::string text;
};

// One document with hits: {"path", "name", "title", "hits", "more"}.
struct SearchFile {
  std::string path;             // as the caller passed it
  std::string name;             // its last path element
  std::string title;            // titleOf the searched part
  std::vector<SearchHit> hits;  // matching lines in file order, at most kSearchMaxHits
  bool more = false;            // there were more matching lines than kSearchMaxHits
};

void to_json(nlohmann::json& out, const SearchHit& hit);
void to_json(nlohmann::json& out, const SearchFile& file);  // "hits" is [] when empty

// Searches each path, in order, for lines that contain the query, ignoring case (the
// query trimmed and lower-cased as lowerCase does). A blank query answers nothing without
// reading any file. Paths that cannot be looked up or read, that are no regular files or
// are larger than kSearchMaxFileBytes are skipped; text from the embedded-library marker
// on is never searched; files without hits are left out.
std::vector<SearchFile> searchFiles(const std::vector<std::string>& paths, std::string_view query);

// The snippet shown for a match at byte matchPosition of line (without its "\n"): trailing
// "\r" removed; a line of at most kSnippetBytes trimmed; else a window of kSnippetBytes
// from kSnippetLead bytes before the match, widened to whole UTF-8 characters, with "…"
// where it cuts the line (and blanks after a leading "…" removed).
std::string searchSnippet(std::string_view line, size_t matchPosition);

}  // namespace tovrel::app
