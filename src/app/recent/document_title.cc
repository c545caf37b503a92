/*
 * Finds a document's title in one forward pass over its lines. A LineReader hands out lines
 * without their endings and can rewind to an earlier position. titleOf skips a closed front-matter
 * block, toggles a fence flag on backtick lines, and returns the first heading that is not empty
 * once trimmed.
 */
#include "app/recent/document_title.h"

#include "core/text/text_case.h"

namespace tovrel::app {

namespace {

// Walks the lines of a text; each line without its "\n" and the "\r" before it.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool next(std::string_view& line) {
    // A last line without "\n" is still returned, but text ending in "\n" yields no empty last
    // line: "a\nb" gives "a" and "b", while "a\n" gives only "a".
    if (position_ >= text_.size()) return false;
    size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(position_, end - position_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // When no newline was found, position_ goes one past the end, and the next call returns false.
    position_ = end + 1;
    return true;
  }
  size_t position() const { return position_; }
  void rewind(size_t position) { position_ = position; }

 private:
  std::string_view text_;
  size_t position_ = 0;
};

}  // namespace

std::string titleOf(std::string_view text) {
  LineReader lines(text);
  std::string_view line;
  if (lines.next(line) && line == "---") {
    bool closed = false;
    while (!closed && lines.next(line)) closed = line == "---";
    // With no closing "---", scanning restarts at the top, so the opening "---" and everything
    // after it are read as ordinary lines.
    if (!closed) lines.rewind(0);  // no closing line: no front matter
  } else {
    lines.rewind(0);
  }
  bool inFence = false;
  while (lines.next(line)) {
    // Any line starting with three backticks toggles the fence, including an opening line such as
    // "```sql".
    if (line.substr(0, 3) == "```") {
      inFence = !inFence;
      continue;
    }
    if (inFence || line.empty() || line[0] != '#') continue;
    // A line of hashes alone gives npos and an empty title, which is skipped. "## Intro " gives
    // "Intro"; "#tag" also counts, since no space after the hashes is required.
    size_t hashes = line.find_first_not_of('#');
    std::string_view title =
        text::trimSpace(hashes == std::string_view::npos ? std::string_view() : line.substr(hashes));
    if (!title.empty()) return std::string(title);
  }
  return "";
}

}  // namespace tovrel::app
