/*
 * Serves lookups into the embedded front-end files. assetTable turns the generated file table into
 * Asset entries once, tags each one with contentTypeFor, and sorts them by path so findAsset can
 * binary-search. embeddedAssets exposes the same sorted vector. The views point into the embedded
 * data and the static vector, which last for the whole process.
 */
#include "shell/assets.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "shell/embedded_files.h"

namespace tovrel::shell {
namespace {

// The table as Assets, sorted by path, built once on first use (thread-safe static init).
const std::vector<Asset>& assetTable() {
  static const std::vector<Asset> table = [] {
    std::vector<Asset> assets;
    assets.reserve(detail::kEmbeddedFileCount);
    for (std::size_t i = 0; i < detail::kEmbeddedFileCount; ++i) {
      const detail::EmbeddedFile& file = detail::kEmbeddedFiles[i];
      std::string_view path = file.path;
      assets.push_back(Asset{path, contentTypeFor(path),
                             std::string_view(file.begin, static_cast<std::size_t>(file.end - file.begin))});
    }
    // Sorting is what lets findAsset use lower_bound; an unsorted table would miss paths that are
    // present.
    std::sort(assets.begin(), assets.end(), [](const Asset& a, const Asset& b) { return a.path < b.path; });
    return assets;
  }();
  return table;
}

}  // namespace

const Asset* findAsset(std::string_view path) {
  const std::vector<Asset>& table = assetTable();
  auto found = std::lower_bound(table.begin(), table.end(), path,
                                [](const Asset& asset, std::string_view key) { return asset.path < key; });
  // lower_bound yields the first path not less than the key, so the equality test makes this an
  // exact match: "assets" does not find "assets/app.js".
  if (found == table.end() || found->path != path) return nullptr;
  return &*found;
}

std::span<const Asset> embeddedAssets() { return assetTable(); }

std::string_view contentTypeFor(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  std::size_t slash = path.rfind('/');
  // Only the last path component is searched for a dot, so "v1.2/readme" has no extension and
  // "lib.tar.gz" ends in ".gz".
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    std::string_view extension = name.substr(dot);
    for (const auto& [known, type] : kTypes) {
      if (extension.size() != known.size()) continue;
      bool same = std::equal(extension.begin(), extension.end(), known.begin(), [](char a, char b) {
        // Lowers only the path's side, because the table is all lower-case: ".PNG" matches ".png".
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
      });
      if (same) return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace tovrel::shell
