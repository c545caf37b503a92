// The embedded library blocks at the end of a document: reading them (embeddedLibs) and
// replacing them (setEmbedded).
#include "core/document/embedded.h"

#include <algorithm>

#include "core/document/document.h"
#include "core/document/fence.h"
#include "core/document/front_matter.h"
#include "core/document/lines.h"

namespace tovrel::document {
namespace {

bool isEmbeddedBlock(const Cell& cell) { return cell.kind == Kind::kCode && cell.lang == kEmbeddedLanguage; }

void eraseFirst(std::string& text, std::string_view part) {
  const std::size_t at = text.find(part);
  if (at != std::string::npos) text.erase(at, part.size());
}

void trimTrailingLineEnds(std::string& text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
}

bool endsInExactlyOneLineFeed(std::string_view text) { return text.ends_with('\n') && !text.ends_with("\n\n"); }

// Removes the marker from a text cell that holds it.
void removeMarker(Cell& cell, bool isLastCell) {
  std::string markerLine(kEmbeddedMarker);
  markerLine.push_back('\n');
  cell.keepRawApart();
  eraseFirst(cell.body, markerLine);
  eraseFirst(cell.body, kEmbeddedMarker);
  if (isLastCell && !isBlank(cell.body)) {
    trimTrailingLineEnds(cell.body);
    cell.body.push_back('\n');
  }
  cell.dirty = true;
}

// The line that closes a fenced block left open at the end of the document's text, or the
// empty text. Without it that block would take in everything appended after it, and the
// marker and the embedded blocks would read back as part of an earlier cell. The text is
// read as Parse will read it, front matter included: taking out a marker can turn the
// first line into a delimiter.
std::string closingLineForOpenFence(const Document& document) {
  const std::string text = serialize(document);
  const std::string_view afterFrontMatter = std::string_view(text).substr(frontMatter(text).size());
  const std::optional<FenceOpen> open = unclosedFenceAtEnd(afterFrontMatter);
  if (!open) return {};
  return std::string(open->runLength, open->fenceChar) + "\n";
}

}  // namespace

std::string_view infoValue(std::string_view info, std::string_view name) {
  std::string_view value;
  std::size_t position = 0;
  while (position < info.size()) {
    while (position < info.size() && isWhiteSpace(info[position])) ++position;
    const std::size_t start = position;
    while (position < info.size() && !isWhiteSpace(info[position])) ++position;
    if (start == position) break;
    const std::string_view pair = info.substr(start, position - start);
    const std::size_t equals = pair.find('=');
    const std::string_view pairName = pair.substr(0, equals);
    if (pairName == name) {
      value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    }
  }
  return value;
}

std::string embeddedInfo(std::string_view key, std::string_view sha) {
  std::string info;
  info.reserve(key.size() + sha.size() + 48);
  info.append("key=").append(key);
  info.append(" sha256=").append(sha);
  info.append(" encoding=gzip+base64");
  return info;
}

std::vector<Embedded> embeddedLibs(const Document& document) {
  std::vector<Embedded> libs;
  for (const Cell& cell : document.cells) {
    if (!isEmbeddedBlock(cell)) continue;
    libs.push_back(
        Embedded{std::string(infoValue(cell.info, "key")), std::string(infoValue(cell.info, "sha256")), cell.body});
  }
  return libs;
}

void setEmbedded(Document& document, const std::vector<Embedded>& libs) {
  std::vector<Cell>& cells = document.cells;
  std::erase_if(cells, isEmbeddedBlock);

  for (std::size_t index = 0; index < cells.size(); ++index) {
    Cell& cell = cells[index];
    if (cell.kind != Kind::kText || cell.body.find(kEmbeddedMarker) == std::string::npos) {
      continue;
    }
    removeMarker(cell, index + 1 == cells.size());
  }
  while (!cells.empty() && cells.back().kind == Kind::kText && isBlank(cells.back().body)) {
    cells.pop_back();
  }
  if (libs.empty()) return;

  if (!cells.empty() && cells.back().kind == Kind::kText && !endsInExactlyOneLineFeed(cells.back().body)) {
    cells.back().keepRawApart();
    trimTrailingLineEnds(cells.back().body);
    cells.back().body.push_back('\n');
    cells.back().dirty = true;
  }
  Cell marker;
  marker.kind = Kind::kText;
  marker.body = closingLineForOpenFence(document) + "\n" + std::string(kEmbeddedMarker) + "\n";
  marker.dirty = true;
  cells.push_back(std::move(marker));
  for (const Embedded& lib : libs) {
    Cell block;
    block.kind = Kind::kCode;
    block.lang = kEmbeddedLanguage;
    block.info = embeddedInfo(lib.key, lib.sha);
    block.body = lib.body;
    block.dirty = true;
    cells.push_back(std::move(block));
  }
}

}  // namespace tovrel::document
