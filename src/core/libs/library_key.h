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
  std::string Key() const;
  // name + subpath: what a cell writes in its import declaration.
  std::string Specifier() const;

  bool operator==(const Spec&) const = default;
};

// Splits a module specifier into package name and subpath:
// "@scope/name/sub/path" -> {"@scope/name", "/sub/path"}, "name" -> {"name", ""},
// "@scope" -> {"@scope", ""}.
std::pair<std::string, std::string> SplitSpecifier(std::string_view specifier);

// Reads a key (name@version[/subpath]) back into a Spec. The version ends at the first "/"
// after the last "@"; a key whose last "@" is missing or at position 0 fails with
// "invalid library key %q".
Result<Spec> ParseKey(std::string_view key);

// True when the specifier names a package: not empty, not beginning with "." or "/", and
// not an absolute address (no "://").
bool IsBare(std::string_view specifier);

// The text in double quotes with Go-style escapes (\" \\ \n \t \xNN for bytes of invalid
// UTF-8 and control bytes, \uNNNN for non-printing characters), as error texts quote
// names and keys.
std::string Quoted(std::string_view text);

}  // namespace tovrel::libs
