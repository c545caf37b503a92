#include "app/recent/search.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "app/recent/document_title.h"
#include "app/documents/path_names.h"
#include "app/recent/search_bytes.h"
#include "app/recent/search_folded.h"
#include "core/text/text_case.h"
#include "core/document/document.h"

namespace tovrel::app {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool isCharacterStart(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// A growable byte buffer that is reused from file to file (never zero-filled).
class ByteBuffer {
 public:
  char* reserve(size_t size) {
    if (size > capacity_) {
      capacity_ = std::max(size, capacity_ * 2);
      bytes_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
    return bytes_.get();
  }
  char* data() { return bytes_.get(); }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t capacity_ = 0;
};

// Reads a regular file of at most kSearchMaxFileBytes into buffer; false when it cannot
// be opened, inspected or read, is no regular file or is too large.
bool readSearchable(const std::string& path, ByteBuffer& buffer, size_t& size) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool ok =
      ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= kSearchMaxFileBytes;
  size = 0;
  if (ok) {
    // Room for one byte more than the limit shows a file that grew past it since fstat.
    const size_t capacity = kSearchMaxFileBytes + 1;
    char* data = buffer.reserve(capacity);
    for (;;) {
      ssize_t got = ::read(fd, data + size, capacity - size);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ok = got == 0;
        break;
      }
      size += static_cast<size_t>(got);
      if (size == capacity) {
        ok = false;
        break;
      }
    }
  }
  ::close(fd);
  return ok;
}

// The end of the scanned text: the start of the first line longer than
// kSearchMaxLineBytes, or text.size() when there is none.
size_t endBeforeLongLine(std::string_view text) {
  size_t lineStart = 0;
  while (text.size() - lineStart > kSearchMaxLineBytes) {
    // A "\n" within the next kSearchMaxLineBytes + 1 bytes ends every line before it in time.
    const void* newline = ::memrchr(text.data() + lineStart, '\n', kSearchMaxLineBytes + 1);
    if (newline == nullptr) return lineStart;
    lineStart = static_cast<size_t>(static_cast<const char*>(newline) - text.data()) + 1;
  }
  return text.size();
}

// Scans `text` (the searched part of one file) for lines that contain the needle of
// `search`, ignoring case.
void collectHits(std::string_view text, FoldedSearch& search, SearchFile& file) {
  search.setText(text);
  size_t lineStart = 0;  // start of the line numbered lineNumber
  int64_t lineNumber = 1;
  while (lineStart < text.size()) {
    size_t match = search.find(lineStart);
    if (match == std::string_view::npos) return;
    const void* newlineBefore = ::memrchr(text.data() + lineStart, '\n', match - lineStart);
    if (newlineBefore != nullptr) {
      size_t matchLineStart = static_cast<size_t>(static_cast<const char*>(newlineBefore) - text.data()) + 1;
      lineNumber += static_cast<int64_t>(countByte(text.substr(lineStart, matchLineStart - lineStart), '\n'));
      lineStart = matchLineStart;
    }
    if (file.hits.size() == kSearchMaxHits) {
      file.more = true;
      return;
    }
    const void* newlineAfter = std::memchr(text.data() + match, '\n', text.size() - match);
    size_t lineEnd = newlineAfter == nullptr
                         ? text.size()
                         : static_cast<size_t>(static_cast<const char*>(newlineAfter) - text.data());
    file.hits.push_back(
        SearchHit{lineNumber, searchSnippet(text.substr(lineStart, lineEnd - lineStart), match - lineStart)});
    lineStart = lineEnd + 1;
    ++lineNumber;
  }
}

}  // namespace

void to_json(nlohmann::json& out, const SearchHit& hit) {
  out = nlohmann::json{{"line", hit.line}, {"text", hit.text}};
}

void to_json(nlohmann::json& out, const SearchFile& file) {
  nlohmann::json hits = nlohmann::json::array();
  for (const SearchHit& hit : file.hits) hits.push_back(hit);
  out = nlohmann::json{
      {"path", file.path}, {"name", file.name}, {"title", file.title}, {"hits", std::move(hits)}, {"more", file.more}};
}

std::string searchSnippet(std::string_view line, size_t matchPosition) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() <= kSnippetBytes) return std::string(text::trimSpace(line));
  size_t start = matchPosition > kSnippetLead ? matchPosition - kSnippetLead : 0;
  start = std::min(start, line.size());
  size_t end = std::min(start + kSnippetBytes, line.size());
  while (start > 0 && !isCharacterStart(line[start])) --start;
  while (end < line.size() && !isCharacterStart(line[end])) ++end;
  std::string_view window = line.substr(start, end - start);
  std::string snippet;
  if (start > 0) {
    while (!window.empty() && (window.front() == ' ' || window.front() == '\t')) {
      window.remove_prefix(1);
    }
    snippet = kEllipsis;
  }
  snippet.append(window);
  if (end < line.size()) snippet.append(kEllipsis);
  return snippet;
}

std::vector<SearchFile> searchFiles(const std::vector<std::string>& paths, std::string_view query) {
  std::vector<SearchFile> found;
  const std::string needle = text::lowerCase(text::trimSpace(query));
  if (needle.empty()) return found;
  if (needle.find('\n') != std::string::npos) return found;  // a line never holds a "\n"
  FoldedSearch search(needle);
  ByteBuffer content;
  for (const std::string& path : paths) {
    size_t size = 0;
    if (!readSearchable(path, content, size)) continue;
    std::string_view text(content.data(), size);
    size_t marker = findBytes(text, document::kEmbeddedMarker, 0);
    if (marker != std::string_view::npos) text = text.substr(0, marker);
    std::string_view scanned = text.substr(0, endBeforeLongLine(text));
    SearchFile file;
    collectHits(scanned, search, file);
    if (file.hits.empty()) continue;
    file.path = path;
    file.name = baseName(path);
    file.title = titleOf(text);
    found.push_back(std::move(file));
  }
  return found;
}

}  // namespace tovrel::app
