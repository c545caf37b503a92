// Serialize: unchanged cells are copied as they were read; dirty cells are written from
// their fields. The output is sized once up front.
#include "core/document/document.h"
#include "core/document/fence.h"
#include "core/document/lines.h"

namespace tovrel::document {
namespace {

std::size_t estimatedSize(const Document& document) {
  std::size_t size = document.frontMatter.size();
  for (const Cell& cell : document.cells) {
    if (!cell.dirty) {
      size += cell.rawSize();
    } else {
      // Room for "\r\n" line ends and the fence lines.
      size += cell.body.size() + cell.body.size() / 16 + cell.lang.size() + cell.info.size() + 32;
    }
  }
  return size;
}

}  // namespace

std::string serialize(const Document& document) {
  const std::string_view newline =
      document.newline.empty() ? std::string_view("\n") : std::string_view(document.newline);
  std::string out;
  out.reserve(estimatedSize(document));
  out.append(document.frontMatter);
  // A cell is written on a line of its own: when the output does not end at a line start,
  // a newline goes first.
  bool atLineStart = out.empty() || out.back() == '\n';
  for (const Cell& cell : document.cells) {
    if (!cell.dirty) {
      if (cell.rawSize() == 0) continue;
      if (!atLineStart) out.append(newline);
      cell.appendRaw(out);
    } else if (cell.kind == Kind::kCode) {
      if (!atLineStart) out.append(newline);
      appendCode(out, newline, cell.lang, cell.info, cell.body);
    } else {
      if (cell.body.empty()) continue;
      if (!atLineStart) out.append(newline);
      appendWithNewlines(out, cell.body, newline);
    }
    atLineStart = out.back() == '\n';
  }
  return out;
}

}  // namespace tovrel::document
