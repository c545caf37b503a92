/*
 * Maps library specs to cache files and moves modules between the two format folders and the
 * library service. Lookups read the files without a lock. get builds through the service under
 * buildMu_ and stores the result in the current folder. The earlier format's folder is only read
 * as a fallback or written by storeEmbedded.
 */
#include "core/libs/cache.h"

#include "core/files/file_io.h"
#include "core/libs/module_externals.h"

namespace tovrel::libs {

namespace {

// '%' is not kept, so a literal '%' becomes "%25" and escaped text cannot be confused with kept
// text.
bool keptInSegment(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-':
    case '_':
    case '.':
    case '~':
    case '$':
    case '&':
    case '+':
    case ':':
    case '=':
    case '@': return true;
    default: return false;
  }
}

}  // namespace

std::string escapePathSegment(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (keptInSegment(byte)) {
      out += c;
    } else {
      out += '%';
      // The high nibble comes first, so '/' (0x2F) becomes "%2F".
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string cacheFileName(const Spec& spec) { return escapePathSegment(spec.key()) + ".mjs"; }

namespace {

std::optional<std::string> readModule(const std::filesystem::path& file) {
  Result<std::string> module = files::readWholeFile(file);
  if (!module) return std::nullopt;
  return std::move(module).value();
}

Result<void> writeModule(const std::filesystem::path& dir, const Spec& spec, std::string_view module) {
  Result<void> made = files::makeDirectories(dir);
  if (!made) return made;
  return files::replaceSharedFile(dir / cacheFileName(spec), module, 0644);
}

}  // namespace

Manager::Manager(std::filesystem::path cacheDir, std::shared_ptr<LibraryService> service)
    : legacyDir_(std::move(cacheDir)), dir_(legacyDir_ / kModuleFormatFolder), service_(std::move(service)) {}

std::optional<std::string> Manager::cached(const Spec& spec) const { return readModule(dir_ / cacheFileName(spec)); }

bool Manager::holds(const Spec& spec) const {
  std::error_code error;
  // The error_code overload does not throw; any error reads as false.
  return std::filesystem::is_regular_file(dir_ / cacheFileName(spec), error);
}

std::optional<std::string> Manager::cachedAnyFormat(const Spec& spec) const {
  if (std::optional<std::string> module = cached(spec)) return module;
  return readModule(legacyDir_ / cacheFileName(spec));
}

Result<void> Manager::store(const Spec& spec, std::string_view module) { return writeModule(dir_, spec, module); }

Result<void> Manager::storeEmbedded(const Spec& spec, std::string_view module) {
  // The module's own content picks the folder: one naming externals goes to the current format,
  // any other goes to the earlier format's folder.
  const std::filesystem::path& dir = externalKeys(module) ? dir_ : legacyDir_;
  std::error_code error;
  // An existing file is kept, since a cached module serves its key for ever.
  if (std::filesystem::is_regular_file(dir / cacheFileName(spec), error)) return {};
  return writeModule(dir, spec, module);
}

Result<std::string> Manager::get(const Spec& spec) {
  // This first look takes no lock; only a miss waits for buildMu_.
  if (std::optional<std::string> module = cached(spec)) return std::move(*module);
  std::lock_guard<std::mutex> lock(buildMu_);
  // Another caller may have built it while this one waited for the lock.
  if (std::optional<std::string> module = cached(spec)) return std::move(*module);
  Result<std::string> built = service_ ? service_->bundle(spec) : fail("the library service is not available");
  if (!built) {
    // The fallback reads only the earlier format's folder and is not copied into the current one.
    if (std::optional<std::string> old = readModule(legacyDir_ / cacheFileName(spec))) return std::move(*old);
    return built;
  }
  // The built module is returned only once it has been stored; a store error replaces it.
  if (Result<void> stored = store(spec, built.value()); !stored) return fail(stored.error());
  return built;
}

Result<std::string> Manager::latest(const std::string& name) {
  if (!service_) return fail("the library service is not available");
  return service_->latest(name);
}

}  // namespace tovrel::libs
