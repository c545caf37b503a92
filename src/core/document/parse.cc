// Parse: one pass over the lines of the input, with views into it; cell texts are copied
// once, as whole ranges, when a cell is emitted.
#include <algorithm>

#include "core/document/document.h"
#include "core/document/fence.h"
#include "core/document/front_matter.h"
#include "core/document/lines.h"

namespace tovrel::document {
namespace {

void emitText(Document& document, std::string_view raw) {
  Cell cell;
  cell.kind = Kind::kText;
  cell.raw.assign(raw);
  cell.body.reserve(raw.size());
  appendWithoutCarriageReturns(cell.body, raw);
  document.cells.push_back(std::move(cell));
}

// The body of a code cell from the lines between its fences (`inner`): each line loses up
// to `indent` leading spaces, a missing final "\n" is added, "\r\n" becomes "\n".
std::string codeBody(std::string_view inner, std::size_t indent) {
  std::string body;
  body.reserve(inner.size() + 1);
  if (indent == 0) {
    appendWithoutCarriageReturns(body, inner);
  } else {
    for (std::size_t position = 0; position < inner.size();) {
      const std::string_view line = lineAt(inner, position);
      position += line.size();
      std::size_t spaces = 0;
      while (spaces < indent && spaces < line.size() && line[spaces] == ' ') ++spaces;
      appendWithoutCarriageReturns(body, line.substr(spaces));
    }
  }
  // Only the last line of an unclosed block can lack its line feed. The added line feed
  // pairs with a carriage return before it, so such a carriage return becomes the line feed.
  if (!body.empty() && body.back() != '\n') {
    if (body.back() == '\r') {
      body.back() = '\n';
    } else {
      body.push_back('\n');
    }
  }
  return body;
}

}  // namespace

std::string_view KindName(Kind kind) { return kind == Kind::kCode ? "code" : "text"; }

bool IsCellLanguage(std::string_view word) {
  return std::find(std::begin(kCellLanguages), std::end(kCellLanguages), word) !=
         std::end(kCellLanguages);
}

Document Parse(std::string_view text) {
  Document document;
  document.newline = detectNewline(text);
  const std::size_t frontMatterEnd = frontMatterLength(text);
  document.frontMatter.assign(text.substr(0, frontMatterEnd));

  // Text lines are consecutive in the input, so the pending text is the range
  // [pendingStart, position).
  std::size_t pendingStart = frontMatterEnd;
  std::size_t position = frontMatterEnd;
  while (position < text.size()) {
    const std::string_view line = lineAt(text, position);
    const std::optional<FenceOpen> open = parseFenceOpen(line);
    if (!open) {
      position += line.size();
      continue;
    }
    // The block runs to its first closing line, or to the end of the text.
    const std::size_t innerStart = position + line.size();
    std::size_t innerEnd = text.size();
    std::size_t blockEnd = text.size();
    for (std::size_t scan = innerStart; scan < text.size();) {
      const std::string_view candidate = lineAt(text, scan);
      if (isFenceClose(candidate, *open)) {
        innerEnd = scan;
        blockEnd = scan + candidate.size();
        break;
      }
      scan += candidate.size();
    }
    if (IsCellLanguage(open->lang)) {
      if (pendingStart < position) {
        emitText(document, text.substr(pendingStart, position - pendingStart));
      }
      Cell cell;
      cell.kind = Kind::kCode;
      cell.lang.assign(open->lang);
      cell.info.assign(open->info);
      cell.raw.assign(text.substr(position, blockEnd - position));
      cell.body = codeBody(text.substr(innerStart, innerEnd - innerStart), open->indent);
      document.cells.push_back(std::move(cell));
      pendingStart = blockEnd;
    }
    // A block of another language stays in the pending text; its lines are not examined.
    position = blockEnd;
  }
  if (pendingStart < text.size()) emitText(document, text.substr(pendingStart));
  return document;
}

}  // namespace tovrel::document
