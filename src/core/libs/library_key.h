// Library names: a package at a version with an optional path inside it (Spec), the module
// specifier a cell imports, and the key that names a cache file and an embedded block.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/result.h"

namespace tovrel::libs {

// One library wanted by a document.
struct Spec {
  std::string name;     // npm package name, possibly scoped ("@scope/name")
  std::string version;  // as written in the front matter: exact version, range or tag
  std::string subpath;  // empty, or a path inside the package beginning with "/"

  // name + "@" + version + subpath: names the cache file and the embedded block.
  std::string key() const;
  // name + subpath: what a cell writes in its import declaration.
  std::string specifier() const;

  bool operator==(const Spec&) const = default;
};

// Splits a module specifier into package name and subpath:
// "@scope/name/sub/path" -> {"@scope/name", "/sub/path"}, "name" -> {"name", ""},
// "@scope" -> {"@scope", ""}.
std::pair<std::string, std::string> splitSpecifier(std::string_view specifier);

// Reads a key (name@version[/subpath]) back into a Spec. The version ends at the first "/"
// after the last "@"; a key whose last "@" is missing or at position 0 fails with
// "invalid library key %q".
Result<Spec> parseKey(std::string_view key);

// True when the specifier names a package: not empty, not beginning with "." or "/", and
// not an absolute address (no "://").
bool isBare(std::string_view specifier);

// The major number of a version text: the text without its leading "^", "~", "v" and "="
// characters, up to its first "." (all of it when it has none): "^1.4.0" -> "1", "v2" -> "2".
std::string majorOf(std::string_view version);

// True when a version text can be pinned in the front matter: not empty, and without a
// double quote, backslash or control character, which the front matter's quoted form
// cannot hold (the file would no longer read as YAML, and every pin would be lost).
bool isPinnableVersion(std::string_view version);

}  // namespace tovrel::libs
