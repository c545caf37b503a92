#include "core/libs/cache.h"

#include "core/files/file_io.h"

namespace tovrel::libs {

namespace {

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
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string cacheFileName(const Spec& spec) { return escapePathSegment(spec.key()) + ".mjs"; }

Manager::Manager(std::filesystem::path cacheDir, std::shared_ptr<LibraryService> service)
    : dir_(std::move(cacheDir)), service_(std::move(service)) {}

std::optional<std::string> Manager::cached(const Spec& spec) const {
  Result<std::string> module = files::readWholeFile(dir_ / cacheFileName(spec));
  if (!module) return std::nullopt;
  return std::move(module).value();
}

Result<void> Manager::store(const Spec& spec, std::string_view module) {
  Result<void> made = files::makeDirectories(dir_);
  if (!made) return made;
  return files::replaceSharedFile(dir_ / cacheFileName(spec), module, 0644);
}

Result<std::string> Manager::get(const Spec& spec) {
  if (std::optional<std::string> module = cached(spec)) return std::move(*module);
  std::lock_guard<std::mutex> lock(buildMu_);
  // Another caller may have built it while this one waited for the lock.
  if (std::optional<std::string> module = cached(spec)) return std::move(*module);
  if (!service_) return fail("the library service is not available");
  Result<std::string> built = service_->bundle(spec);
  if (!built) return built;
  if (Result<void> stored = store(spec, built.value()); !stored) return fail(stored.error());
  return built;
}

Result<std::string> Manager::latest(const std::string& name) {
  if (!service_) return fail("the library service is not available");
  return service_->latest(name);
}

}  // namespace tovrel::libs
