#include "core/db/csv_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/db/large_buffer.h"
#include "core/db/unicode.h"

namespace tovrel::db {

// One run of the reader over one text. Positions are byte offsets into text_. The steps give
// the position they reached, or kFailed after they stored the error in failure_: a field
// costs no error value on the way.
class CsvParser {
 public:
  CsvParser(std::string_view text, const CsvReaderOptions& options)
      : text_(text),
        separator_(options.separator),
        oneByteSeparator_(options.separator.size() == 1),
        skipLeadingSpace_(options.skipLeadingSpace) {
    stops_.fill(false);
    stops_[static_cast<unsigned char>(separator_[0])] = true;
    stops_['"'] = true;
    stops_['\n'] = true;
  }

  Result<CsvRecords> run() {
    std::size_t pos = 0;
    while (pos < text_.size()) {
      if (std::size_t blank = blankLineLength(pos)) {
        pos += blank;
        continue;
      }
      std::size_t next = readRecord(pos);
      if (next == kFailed) return std::move(failure_);
      if (out_.starts_.size() == 1) reserveLike(next - pos);
      pos = next;
      out_.starts_.push_back(out_.fields_.size());
    }
    return std::move(out_);
  }

 private:
  static constexpr std::size_t kFailed = std::string_view::npos;

  // The length of an empty line (LF, CR LF, or a CR that ends the text) at pos, or 0.
  std::size_t blankLineLength(std::size_t pos) const {
    if (text_[pos] == '\n') return 1;
    if (text_[pos] != '\r') return 0;
    if (pos + 1 == text_.size()) return 1;
    return text_[pos + 1] == '\n' ? 2 : 0;
  }

  // Makes room for as many records as the text holds if they are all as long as the first
  // (recordBytes long), so that the field list rarely grows by copying. An overestimate
  // costs address space only; the field estimate is capped at half the text's size. The
  // lists of a large text are filled in one go: huge pages spare most of the page faults.
  void reserveLike(std::size_t recordBytes) {
    std::size_t records = text_.size() / recordBytes + 1;
    out_.starts_.reserve(records + 1);
    out_.fields_.reserve(std::min(out_.fields_.size() * records, text_.size() / 2 + 1));
    adviseHugePages(out_.starts_.data(), out_.starts_.capacity() * sizeof(std::size_t));
    adviseHugePages(out_.fields_.data(), out_.fields_.capacity() * sizeof(std::string_view));
  }

  // REQUIRES: pos < text_.size().
  bool separatorAt(std::size_t pos) const {
    if (oneByteSeparator_) return text_[pos] == separator_[0];
    return text_.compare(pos, separator_.size(), separator_) == 0;
  }

  // Reads the record that starts at pos; gives the position after its line end.
  std::size_t readRecord(std::size_t pos) {
    const std::size_t size = text_.size();
    for (;;) {
      if (skipLeadingSpace_) pos = skipSpace(pos);
      pos = (pos < size && text_[pos] == '"') ? readQuoted(pos) : readUnquoted(pos);
      if (pos == kFailed) return kFailed;
      if (pos < size && text_[pos] != '\n' && text_[pos] != '\r') {
        pos += separator_.size();  // the field ended at a separator: another field follows
        continue;
      }
      // The record ends here: at the end of the text, at LF, or at CR LF or a final CR.
      if (pos < size && text_[pos] == '\r') ++pos;
      if (pos < size) ++pos;
      return pos;
    }
  }

  std::size_t skipSpace(std::size_t pos) const {
    while (pos < text_.size()) {
      const auto byte = static_cast<unsigned char>(text_[pos]);
      if (byte > ' ' && byte < 0x80) break;  // printable ASCII: no white space, whatever it is
      if (byte == '\n' || separatorAt(pos)) break;
      std::size_t length = whiteSpaceLengthAt(text_, pos);
      if (length == 0) break;
      pos += length;
    }
    return pos;
  }

  // An unquoted field from pos; gives the position of what ended it: a separator, the LF
  // or the CR before it, or the end of the text.
  std::size_t readUnquoted(std::size_t start) {
    const char* text = text_.data();
    const std::size_t size = text_.size();
    std::size_t pos = start;
    for (;; ++pos) {
      while (pos < size && !stops_[static_cast<unsigned char>(text[pos])]) ++pos;
      if (pos == size || text[pos] == '\n') {
        if (pos > start && text[pos - 1] == '\r') --pos;  // CR LF, or a CR that ends the text
        break;
      }
      if (text[pos] == '"') return failAt(pos, "bare \" in non-quoted field");
      if (separatorAt(pos)) break;
    }
    out_.fields_.emplace_back(text + start, pos - start);
    return pos;
  }

  // A quoted field whose opening quote is at open; gives the position after the closing
  // quote, which must be a separator, a line end or the end of the text.
  std::size_t readQuoted(std::size_t open) {
    std::size_t pos = open + 1;
    bool doubledQuotes = false;
    std::size_t close;
    for (;;) {
      close = text_.find('"', pos);
      if (close == std::string_view::npos) return failAt(open, "quoted field not closed");
      if (close + 1 < text_.size() && text_[close + 1] == '"') {
        doubledQuotes = true;
        pos = close + 2;
        continue;
      }
      break;
    }
    std::string_view content = text_.substr(open + 1, close - open - 1);
    out_.fields_.push_back(doubledQuotes ? unescape(content) : content);

    std::size_t after = close + 1;
    if (after == text_.size() || text_[after] == '\n') return after;
    if (text_[after] == '\r' && (after + 1 == text_.size() || text_[after + 1] == '\n')) return after;
    if (separatorAt(after)) return after;
    return failAt(after, "text after the closing \" of a quoted field");
  }

  // content with every "" turned into ", copied into the records' own storage.
  std::string_view unescape(std::string_view content) {
    if (!out_.unescaped_) out_.unescaped_ = std::make_unique<char[]>(text_.size());
    char* begin = out_.unescaped_.get() + unescapedUsed_;
    char* write = begin;
    for (std::size_t i = 0; i < content.size(); ++i) {
      *write++ = content[i];
      if (content[i] == '"') ++i;  // the second quote of the pair
    }
    std::size_t length = static_cast<std::size_t>(write - begin);
    unescapedUsed_ += length;
    return {begin, length};
  }

  // Stores the error at pos: "line L, column C: what".
  std::size_t failAt(std::size_t pos, std::string_view what) {
    std::string_view before = text_.substr(0, pos);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t lineStart = before.rfind('\n');
    lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    std::size_t column = 1;
    for (std::size_t i = lineStart; i < pos; ++i) {
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;  // count characters
    }
    failure_ = fail("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + std::string(what));
    return kFailed;
  }

  std::string_view text_;
  std::string_view separator_;
  bool oneByteSeparator_;
  bool skipLeadingSpace_;
  std::array<bool, 256> stops_;  // bytes that can end an unquoted field
  CsvRecords out_;
  std::size_t unescapedUsed_ = 0;
  tovrel::Failure failure_;  // the error, once a step gave kFailed
};

Result<CsvRecords> readCsv(std::string_view text, const CsvReaderOptions& options) {
  const std::string& separator = options.separator;
  if (separator.empty() || separator.find_first_of("\"\r\n") != std::string::npos) {
    return fail("invalid separator");
  }
  return CsvParser(text, options).run();
}

}  // namespace tovrel::db
