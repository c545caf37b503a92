// The per-user library cache: one file per library key holding the built ES module exactly
// as built (UTF-8, no header). Files are only ever added; a cached module serves its key
// for ever.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/libs/library_key.h"
#include "core/libs/library_service.h"
#include "core/result.h"

namespace tovrel::libs {

// The key escaped as one URL path segment: ASCII letters, digits and - _ . ~ $ & + : = @
// stay, every other byte becomes "%XX" (upper-case hex), so "/" never makes a directory.
std::string escapePathSegment(std::string_view text);

// The cache file name of a library: escapePathSegment(spec.key()) + ".mjs", for example
// "@scope%2Fpkg@1.2.3%2Fsub.mjs".
std::string cacheFileName(const Spec& spec);

// The library manager: owns the cache directory and builds what is not cached through the
// library service. One per process, owned by the notebook service. Thread-safe: every
// method may be called from any thread at once; buildMu_ lets one build run at a time.
class Manager {
 public:
  // service builds modules and asks the registry; null when there is none (get of an
  // uncached library and latest then fail).
  explicit Manager(std::filesystem::path cacheDir, std::shared_ptr<LibraryService> service = nullptr);
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

  // The cached module of the library, or nothing when it is not cached; any read failure
  // counts as not cached. Takes no lock: Store moves whole files into place.
  std::optional<std::string> cached(const Spec& spec) const;

  // Stores a module: creates the cache directory with parents (0755), writes the bytes to
  // a temporary file of this call's own in the cache directory (0644) and renames it onto
  // the cache file name, so a reader sees no file or a whole one, and stores of one key from
  // several threads or processes at once leave one of their modules, whole.
  Result<void> store(const Spec& spec, std::string_view module);

  // The module of the library: the cached one at once, else (one build at a time, looking
  // into the cache again under the lock, so simultaneous requests for one library build it
  // once) the one the service builds, stored in the cache. A failed build is returned with
  // the service's text; a module that could not be stored fails with the store's error.
  Result<std::string> get(const Spec& spec);

  // The registry's latest version of the package (the service's answer, unchanged).
  Result<std::string> latest(const std::string& name);

 private:
  std::filesystem::path dir_;
  std::shared_ptr<LibraryService> service_;
  std::mutex buildMu_;  // held for the whole of one build
};

}  // namespace tovrel::libs
