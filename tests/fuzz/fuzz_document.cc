// Fuzzes the notebook document: any input must parse, keep the parser's promises and
// serialise back byte for byte; the front matter, embedded-block and block-codec
// operations must not crash on it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/document/document.h"
#include "core/document/json.h"
#include "core/libs/block_codec.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_document: %s\n", what);
    std::abort();
  }
}

// Every cell written canonically reads back as the same code cells. Not promised when a
// tilde fence's info holds a backtick (a backtick fence cannot carry it), when a body holds
// "\r\n" (a lone "\r" before a line end, which rewriting turns into a line end), or when a
// text that begins with "---" but has no front matter gains a closing line from a
// rewritten (dedented) body line.
void checkCanonicalForm(const tovrel::document::Document& document) {
  using namespace tovrel::document;
  for (const Cell& cell : document.cells) {
    if (cell.kind == Kind::kCode &&
        (cell.info.find('`') != std::string::npos || cell.body.find("\r\n") != std::string::npos)) {
      return;
    }
  }
  Document rewritten = document;
  for (Cell& cell : rewritten.cells) cell.dirty = true;
  const Document reread = parse(serialize(rewritten));
  if (reread.frontMatter != document.frontMatter) return;
  std::size_t next = 0;
  for (const Cell& cell : document.cells) {
    if (cell.kind != Kind::kCode) continue;
    while (next < reread.cells.size() && reread.cells[next].kind != Kind::kCode) ++next;
    check(next < reread.cells.size(), "rewritten code cell lost");
    const Cell& again = reread.cells[next++];
    check(again.lang == cell.lang && again.info == cell.info && again.body == cell.body,
          "rewritten code cell reads back differently");
  }
  while (next < reread.cells.size() && reread.cells[next].kind != Kind::kCode) ++next;
  check(next == reread.cells.size(), "rewriting made a new code cell");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tovrel::document;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  Document document = parse(text);
  check(serialize(document) == text, "Serialize(Parse(x)) != x");
  std::string joined = document.frontMatter;
  for (std::size_t index = 0; index < document.cells.size(); ++index) {
    const Cell& cell = document.cells[index];
    check(cell.rawSize() != 0, "empty raw");
    check(index == 0 || cell.kind == Kind::kCode || document.cells[index - 1].kind == Kind::kCode,
          "adjacent text cells");
    cell.appendRaw(joined);
  }
  check(joined == text, "raw texts do not join to the input");

  checkCanonicalForm(document);

  const tovrel::Result<Document> fromJson = documentFromJson(nlohmann::json(document));
  check(fromJson.ok() && serialize(*fromJson) == text, "JSON round trip");

  (void)libs(document);
  for (const Embedded& lib : embeddedLibs(document)) (void)tovrel::libs::decode(lib.body, lib.sha);

  Document withLibs = document;
  setLibs(withLibs, {{"@scope/a", "^1.2.3"}, {"b", "1.0.0"}});
  const auto declared = tovrel::document::libs(withLibs);
  (void)declared;
  setLibs(withLibs, {});

  Document embedded = document;
  setEmbedded(embedded, {Embedded{"a@1", "00", "QQ==\n"}});
  check(embeddedLibs(parse(serialize(embedded))).size() >= 1, "embedded block lost");
  setEmbedded(embedded, {});
  (void)serialize(embedded);

  const auto decoded = tovrel::libs::decode(text, "00");
  check(!decoded.ok(), "decode accepted a wrong digest");
  return 0;
}
