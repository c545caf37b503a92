// The per-user library cache: one file per library key holding the built ES module exactly
// as built (UTF-8). Files are only ever added; a cached module serves its key for ever.
//
// Modules are kept by format. The cache folder itself holds the self-contained modules that
// earlier versions built (and that older documents carry); modules that leave other libraries to
// the page (module_externals.h) live in its subfolder kModuleFormatFolder. A build looks only
// there, so an old module of the same key is never taken for a new one; the old ones still serve
// documents that carry them, when nothing newer can be had.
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

// The subfolder of the current module format.
inline constexpr const char* kModuleFormatFolder = "v2";

// The library manager: owns the cache directory and builds what is not cached through the
// library service. One per process, owned by the notebook service. Thread-safe: every
// method may be called from any thread at once; buildMu_ lets one build run at a time.
class Manager {
 public:
  // cacheDir is the library cache folder; service builds modules and asks the registry; null
  // when there is none (get of an uncached library and latest then fail).
  explicit Manager(std::filesystem::path cacheDir, std::shared_ptr<LibraryService> service = nullptr);
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  // The folder of the current module format (cacheDir / kModuleFormatFolder).
  const std::filesystem::path& dir() const { return dir_; }

  // The cached module of the library in the current format, or nothing when it is not cached;
  // any read failure counts as not cached. Takes no lock: Store moves whole files into place.
  std::optional<std::string> cached(const Spec& spec) const;

  // Whether the cache holds a module of the current format for the library (without reading it).
  bool holds(const Spec& spec) const;

  // The cached module in the current format, else a self-contained one of the earlier format:
  // what a document can carry for the library.
  std::optional<std::string> cachedAnyFormat(const Spec& spec) const;

  // Stores a module of the current format: creates its folder with parents (0755), writes the
  // bytes to a temporary file of this call's own there (0644) and renames it onto the cache
  // file name, so a reader sees no file or a whole one, and stores of one key from several
  // threads or processes at once leave one of their modules, whole.
  Result<void> store(const Spec& spec, std::string_view module);

  // Stores a module taken from a document where its format belongs: a module that names its
  // externals as the current format, any other (self-contained, from an older document) among
  // the earlier format's. A key the cache holds in that format already is left alone.
  Result<void> storeEmbedded(const Spec& spec, std::string_view module);

  // The module of the library: the cached one at once, else (one build at a time, looking
  // into the cache again under the lock, so simultaneous requests for one library build it
  // once) the one the service builds, stored in the cache. A failed build falls back to a
  // self-contained module of the earlier format (an older document without network); without
  // one it is returned with the service's text. A module that could not be stored fails with
  // the store's error.
  Result<std::string> get(const Spec& spec);

  // The registry's latest version of the package (the service's answer, unchanged).
  Result<std::string> latest(const std::string& name);

 private:
  std::filesystem::path legacyDir_;  // self-contained modules of the earlier format
  std::filesystem::path dir_;        // the current format
  std::shared_ptr<LibraryService> service_;
  std::mutex buildMu_;  // held for the whole of one build
};

}  // namespace tovrel::libs
