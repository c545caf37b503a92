// Parse: one pass over the input with views into it. Lines that cannot be fence lines are
// skipped in bulk: a fence line has a backtick or a tilde after at most three spaces, so
// the scan searches for both characters in one pass (inside a block, for the fence's own
// character with memchr) and looks only at the lines where one stands at the start. Cell texts are copied once, as whole ranges, when a cell is
// emitted: into the cell's body, which for most cells is also its source between the fence
// lines (see Cell::raw).
#include <algorithm>
#include <cstring>

#include "core/document/byte_search.h"
#include "core/document/document.h"
#include "core/document/fence.h"
#include "core/document/front_matter.h"
#include "core/document/lines.h"

namespace tovrel::document {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The position of the first `first` or `second` at or after `from`, or kNone. One byte
// (both the same) is left to memchr.
std::size_t findFenceCharacter(std::string_view text, std::size_t from, char first, char second) {
  if (first != second) return findEitherByte(text, from, first, second);
  const void* found = std::memchr(text.data() + from, first, text.size() - from);
  return found == nullptr ? kNone : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

// The start of the first line at or after `from` whose first character after at most three
// spaces is `first` or `second`, or text.size() when there is none. REQUIRES: `from` is a
// line start. Only lines that hold one of the characters are looked at.
std::size_t nextFenceLine(std::string_view text, std::size_t from, char first, char second) {
  while (from < text.size()) {
    const std::size_t found = findFenceCharacter(text, from, first, second);
    if (found == kNone) return text.size();
    std::size_t lineStart = found;
    while (lineStart > from && found - lineStart < 3 && text[lineStart - 1] == ' ') {
      --lineStart;
    }
    if (lineStart == from || text[lineStart - 1] == '\n') return lineStart;
    // Not at the start of its line: go on with the next line.
    const void* lineFeed = std::memchr(text.data() + found, '\n', text.size() - found);
    if (lineFeed == nullptr) return text.size();
    from = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text.data()) + 1;
  }
  return text.size();
}

// Where a fenced block ends.
struct BlockEnd {
  std::size_t innerEnd;  // start of the closing line, or the end of the text
  std::size_t blockEnd;  // after the closing line, or the end of the text
};

BlockEnd findBlockEnd(std::string_view text, std::size_t innerStart, const FenceOpen& open) {
  for (std::size_t position = innerStart; position < text.size();) {
    const std::size_t lineStart = nextFenceLine(text, position, open.fenceChar, open.fenceChar);
    if (lineStart == text.size()) break;
    const std::string_view line = lineAt(text, lineStart);
    if (isFenceClose(line, open)) return {lineStart, lineStart + line.size()};
    position = lineStart + line.size();
  }
  return {text.size(), text.size()};
}

// Appends `source` to `body` with "\r\n" turned into "\n", a piece at a time, so that the
// copy reads what the search for "\r" has just brought into the cache.
void appendBody(std::string& body, std::string_view source) {
  constexpr std::size_t kPiece = 16 * 1024;
  for (std::size_t position = 0; position < source.size();) {
    std::size_t end = std::min(source.size(), position + kPiece);
    // A "\r" at the end of a piece may pair with a "\n" in the next one.
    if (end < source.size() && source[end - 1] == '\r') --end;
    appendWithoutCarriageReturns(body, source.substr(position, end - position));
    position = end;
  }
}

// A text cell's body is its source with "\r\n" turned into "\n"; when the source has no
// such pair, the two are the same and the cell keeps its source only as its body.
void emitText(Document& document, std::string_view source) {
  Cell& cell = document.cells.emplace_back();
  cell.kind = Kind::kText;
  cell.body.reserve(source.size());
  appendBody(cell.body, source);
  if (cell.body.size() == source.size()) {
    cell.setRawAroundBody({}, {});
  } else {
    cell.setRaw(std::string(source));
  }
}

// Fills a code cell's `body` from the lines between the fences, [innerStart, innerEnd) of
// `block` (its lines with the fences): each line loses up to `indent` leading spaces, a
// missing final "\n" is added, "\r\n" becomes "\n". When the body is those lines as they
// stand, the cell keeps of its source only the fence lines around the body.
void fillCode(Cell& cell, std::string_view block, std::size_t innerStart, std::size_t innerEnd, std::size_t indent) {
  std::string& body = cell.body;
  const std::string_view inner = block.substr(innerStart, innerEnd - innerStart);
  body.reserve(inner.size() + 1);
  if (indent == 0) {
    appendBody(body, inner);
  } else {
    for (std::size_t position = 0; position < inner.size();) {
      const std::string_view line = lineAt(inner, position);
      position += line.size();
      std::size_t spaces = 0;
      while (spaces < indent && spaces < line.size() && line[spaces] == ' ') ++spaces;
      appendWithoutCarriageReturns(body, line.substr(spaces));
    }
  }
  // Nothing taken out: the only change of the inner lines left is the final line feed below.
  bool bodyIsInner = body.size() == inner.size();
  // Only the last line of an unclosed block can lack its line feed. The added line feed
  // pairs with a carriage return before it, so such a carriage return becomes the line feed.
  if (!body.empty() && body.back() != '\n') {
    if (body.back() == '\r') {
      body.back() = '\n';
    } else {
      body.push_back('\n');
    }
    bodyIsInner = false;
  }
  if (bodyIsInner) {
    cell.setRawAroundBody(block.substr(0, innerStart), block.substr(innerEnd));
  } else {
    cell.setRaw(std::string(block));
  }
}

}  // namespace

std::string_view kindName(Kind kind) { return kind == Kind::kCode ? "code" : "text"; }

bool isCellLanguage(std::string_view word) {
  return std::find(std::begin(kCellLanguages), std::end(kCellLanguages), word) != std::end(kCellLanguages);
}

Document parse(std::string_view text) {
  Document document;
  document.newline = detectNewline(text);
  const std::string_view block = frontMatter(text);
  document.frontMatter.assign(block);
  const std::size_t frontMatterEnd = block.size();

  // Text lines are consecutive in the input, so the pending text is the range
  // [pendingStart, position).
  std::size_t pendingStart = frontMatterEnd;
  for (std::size_t position = frontMatterEnd; position < text.size();) {
    const std::size_t lineStart = nextFenceLine(text, position, '`', '~');
    if (lineStart == text.size()) break;
    const std::string_view line = lineAt(text, lineStart);
    const std::optional<FenceOpen> open = parseFenceOpen(line);
    const std::size_t innerStart = lineStart + line.size();
    if (!open) {
      position = innerStart;
      continue;
    }
    // The block runs to its first closing line, or to the end of the text.
    const BlockEnd end = findBlockEnd(text, innerStart, *open);
    if (isCellLanguage(open->lang)) {
      if (pendingStart < lineStart) {
        emitText(document, text.substr(pendingStart, lineStart - pendingStart));
      }
      Cell& cell = document.cells.emplace_back();
      cell.kind = Kind::kCode;
      cell.lang.assign(open->lang);
      cell.info.assign(open->info);
      fillCode(cell, text.substr(lineStart, end.blockEnd - lineStart), innerStart - lineStart, end.innerEnd - lineStart,
               open->indent);
      pendingStart = end.blockEnd;
    }
    // A block of another language stays in the pending text; its lines are not examined.
    position = end.blockEnd;
  }
  if (pendingStart < text.size()) emitText(document, text.substr(pendingStart));
  return document;
}

}  // namespace tovrel::document
