// The per-user library cache: one file per library key holding the built ES module exactly
// as built (UTF-8, no header). Files are only ever added; a cached module serves its key
// for ever.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/libs/library_key.h"
#include "core/result.h"

namespace tovrel::libs {

// The key escaped as one URL path segment: ASCII letters, digits and - _ . ~ $ & + : = @
// stay, every other byte becomes "%XX" (upper-case hex), so "/" never makes a directory.
std::string escapePathSegment(std::string_view text);

// The cache file name of a library: escapePathSegment(spec.key()) + ".mjs", for example
// "@scope%2Fpkg@1.2.3%2Fsub.mjs".
std::string cacheFileName(const Spec& spec);

// The library manager: owns the cache directory. One per process, owned by the notebook
// service. Thread-safe: Cached and Store may be called from any thread at once.
class Manager {
 public:
  explicit Manager(std::filesystem::path cacheDir);

  const std::filesystem::path& dir() const { return dir_; }

  // The cached module of the library, or nothing when it is not cached; any read failure
  // counts as not cached. Takes no lock: Store moves whole files into place.
  std::optional<std::string> cached(const Spec& spec) const;

  // Stores a module: creates the cache directory with parents (0755), writes the bytes to
  // a temporary file of this call's own in the cache directory (0644) and renames it onto
  // the cache file name, so a reader sees no file or a whole one, and stores of one key from
  // several threads or processes at once leave one of their modules, whole.
  Result<void> store(const Spec& spec, std::string_view module);

 private:
  std::filesystem::path dir_;
};

}  // namespace tovrel::libs
