#include "app/documents/document_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

#include "core/files/file_io.h"
#include "core/libs/block_codec.h"
#include "core/libs/import_scan.h"
#include "core/libs/library_key.h"
#include "core/libs/library_walk.h"

namespace tovrel::app {

Result<document::Document> loadDocument(const std::filesystem::path& path, libs::Manager& libs) {
  Result<std::string> text = files::readWholeFile(path);
  if (!text) return fail(text.error());
  return parseDocument(*text, libs);
}

document::Document parseDocument(std::string_view text, libs::Manager& libs) {
  document::Document doc = document::parse(text);
  std::vector<document::Embedded> blocks = document::embeddedLibs(doc);
  if (blocks.empty()) return doc;
  for (const document::Embedded& block : blocks) {
    Result<libs::Spec> spec = libs::parseKey(block.key);
    // A module the cache holds in the current format serves the key already; any other block
    // is decoded, which tells its format (a self-contained module of an older document goes
    // among the earlier format's, unless one is there).
    if (!spec || libs.holds(*spec)) continue;
    Result<std::vector<std::uint8_t>> bundle = libs::decode(block.body, block.sha);
    if (!bundle) continue;
    std::string_view bytes(reinterpret_cast<const char*>(bundle->data()), bundle->size());
    // A bundle that cannot be stored is not lost for good: the document keeps no copy, but
    // the library can still be built from the network. Nothing to report to the caller.
    (void)libs.storeEmbedded(*spec, bytes);
  }
  document::setEmbedded(doc, {});
  return document::parse(document::serialize(doc));
}

std::string renderDocument(const document::Document& doc, const std::vector<std::string>& specifiers,
                           const libs::Manager& libs) {
  const std::map<std::string, std::string> pinned = document::libs(doc);
  // The front end gathers the specifiers of the cells it could parse; a JavaScript cell with
  // a syntax error at this moment still needs its libraries, so its import lines count too.
  std::vector<std::string> wanted = specifiers;
  for (const document::Cell& cell : doc.cells) {
    if (cell.kind != document::Kind::kCode || cell.lang != "js") continue;
    for (std::string& specifier : libs::scanImports(cell.body)) wanted.push_back(std::move(specifier));
  }
  // Every module the page would load is embedded: the cells' libraries and the ones their
  // modules leave to the page, as the cache holds them (nothing is built for saving).
  std::vector<document::Embedded> blocks;
  std::set<std::string> seenKeys;
  for (const libs::NeededLibrary& library : libs::walkLibraries(pinned, wanted, libs::cachedModules(libs))) {
    std::string key = library.spec.key();
    if (!library.module || !seenKeys.insert(key).second) continue;
    const std::string& module = library.module.value();
    blocks.push_back(document::Embedded{key, libs::hash(module), libs::encode(module)});
  }
  std::sort(blocks.begin(), blocks.end(),
            [](const document::Embedded& a, const document::Embedded& b) { return a.key < b.key; });
  document::Document rendered = doc;
  document::setEmbedded(rendered, blocks);
  return document::serialize(rendered);
}

Result<void> saveDocument(const std::string& path, const document::Document& doc,
                          const std::vector<std::string>& specifiers, const libs::Manager& libs) {
  if (path.empty()) return fail("no path");
  std::string text = renderDocument(doc, specifiers, libs);
  mode_t mode = 0644;
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    mode = existing.st_mode & 0777;
  }
  return files::replaceFile(path, text, mode);
}

std::string serializeDoc(const document::Document& doc) { return document::serialize(doc); }

}  // namespace tovrel::app
