/*
 * Loads notebook files and moves their embedded library bundles into the library cache, and
 * renders a document back to text with a bundle for each pinned, cached library its specifiers
 * name. Loading handles each block, then strips all blocks before returning. Saving renders the
 * text first and then replaces the file, taking the mode from any regular file already at the
 * path.
 */
#include "app/document_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

#include "core/files/file_io.h"
#include "core/libs/block_codec.h"
#include "core/libs/library_key.h"

namespace tovrel::app {

Result<document::Document> LoadDocument(const std::filesystem::path& path, libs::Manager& libs) {
  Result<std::string> text = files::ReadWholeFile(path);
  if (!text) return fail(text.error());
  return ParseDocument(*text, libs);
}

document::Document ParseDocument(std::string_view text, libs::Manager& libs) {
  document::Document doc = document::Parse(text);
  std::vector<document::Embedded> blocks = document::EmbeddedLibs(doc);
  // Without blocks, the parsed document is returned as it is, skipping the serialise-and-parse
  // round.
  if (blocks.empty()) return doc;
  for (const document::Embedded& block : blocks) {
    Result<libs::Spec> spec = libs::ParseKey(block.key);
    // A block whose key does not parse, or whose library is already cached, is passed over without
    // decoding.
    if (!spec || libs.Cached(*spec)) continue;
    Result<std::vector<std::uint8_t>> bundle = libs::Decode(block.body, block.sha);
    if (!bundle) continue;
    std::string_view bytes(reinterpret_cast<const char*>(bundle->data()), bundle->size());
    // A bundle that cannot be stored is not lost for good: the document keeps no copy, but
    // the library can still be built from the network. Nothing to report to the caller.
    (void)libs.Store(*spec, bytes);
  }
  // The blocks are cleared whether or not each one was stored. The document is then serialised and
  // parsed again, so the result is what reading the stripped text would give.
  document::SetEmbedded(doc, {});
  return document::Parse(document::Serialize(doc));
}

std::string RenderDocument(const document::Document& doc,
                           const std::vector<std::string>& specifiers,
                           const libs::Manager& libs) {
  const std::map<std::string, std::string> pinned = document::Libs(doc);
  std::vector<document::Embedded> blocks;
  std::set<std::string> seenKeys;
  for (const std::string& specifier : specifiers) {
    auto [name, subpath] = libs::SplitSpecifier(specifier);
    auto version = pinned.find(name);
    // A specifier whose package has no pinned version in the front matter gets no block.
    if (version == pinned.end()) continue;
    libs::Spec spec{name, version->second, subpath};
    std::string key = spec.Key();
    // insert reports false for a key already seen, so two specifiers resolving to the same name,
    // version and subpath give a single block.
    if (!seenKeys.insert(key).second) continue;
    std::optional<std::string> module = libs.Cached(spec);
    if (!module) continue;
    blocks.push_back(document::Embedded{key, libs::Hash(*module), libs::Encode(*module)});
  }
  // Sorting by key makes the output independent of specifier order: keys b@1 and a@2 always come
  // out as a@2, then b@1.
  std::sort(blocks.begin(), blocks.end(),
            [](const document::Embedded& a, const document::Embedded& b) { return a.key < b.key; });
  document::Document rendered = doc;
  document::SetEmbedded(rendered, blocks);
  return document::Serialize(rendered);
}

Result<void> SaveDocument(const std::string& path, const document::Document& doc,
                          const std::vector<std::string>& specifiers,
                          const libs::Manager& libs) {
  if (path.empty()) return fail("no path");
  std::string text = RenderDocument(doc, specifiers, libs);
  // The default of 0644 is used for a new path, and also when something other than a regular file
  // is there; an existing regular file passes on its permission bits.
  mode_t mode = 0644;
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    mode = existing.st_mode & 0777;
  }
  return files::ReplaceFile(path, text, mode);
}

std::string SerializeDoc(const document::Document& doc) { return document::Serialize(doc); }

}  // namespace tovrel::app
