// The front-end files built into the executable: frontend/dist when it was built, else a
// placeholder page. Both shells (serve mode, the desktop window) serve them as the site root:
// "index.html" answers "/", "assets/..." holds the script bundle and the style sheet.
#pragma once

#include <span>
#include <string_view>

namespace tovrel::shell {

struct Asset {
  std::string_view path;         // relative to the site root, no leading "/": "assets/app-1f3a.js"
  std::string_view contentType;  // "text/javascript; charset=utf-8"
  std::string_view bytes;        // the file's contents; lives as long as the process
};

// The embedded file at path (relative to the site root, exact match), or null.
const Asset* findAsset(std::string_view path);

// Every embedded file, sorted by path.
std::span<const Asset> embeddedAssets();

// The Content-Type to send for a file, chosen by its extension; "application/octet-stream"
// for extensions this program does not know.
std::string_view contentTypeFor(std::string_view path);

}  // namespace tovrel::shell
