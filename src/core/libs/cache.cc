#include "core/libs/cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tovrel::libs {

namespace {

bool keptInSegment(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-': case '_': case '.': case '~': case '$': case '&': case '+': case ':': case '=':
    case '@':
      return true;
    default:
      return false;
  }
}

std::string systemError(const char* operation, const std::filesystem::path& path, int error) {
  return std::string(operation) + " " + path.string() + ": " + std::strerror(error);
}

// Reads the whole regular file at path; nothing on any failure.
std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> content;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::string bytes;
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    bool failed = false;
    for (;;) {
      if (filled == bytes.size()) bytes.resize(bytes.size() + 65536);
      ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        failed = true;
        break;
      }
      if (got == 0) break;
      filled += static_cast<size_t>(got);
    }
    if (!failed) {
      bytes.resize(filled);
      content = std::move(bytes);
    }
  }
  ::close(fd);
  return content;
}

Result<void> writeWholeFile(const std::filesystem::path& path, std::string_view bytes,
                            mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return fail(systemError("open", path, errno));
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      int error = errno;
      ::close(fd);
      return fail(systemError("write", path, error));
    }
    written += static_cast<size_t>(put);
  }
  if (::close(fd) != 0) return fail(systemError("close", path, errno));
  return {};
}

// mkdir -p with mode 0755 for every directory it creates.
Result<void> makeDirectories(const std::filesystem::path& dir) {
  if (dir.empty()) return {};
  struct stat info {};
  if (::stat(dir.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return {};
    return fail(systemError("mkdir", dir, ENOTDIR));
  }
  std::filesystem::path parent = dir.parent_path();
  if (parent != dir) {
    Result<void> made = makeDirectories(parent);
    if (!made) return made;
  }
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    return fail(systemError("mkdir", dir, errno));
  }
  return {};
}

}  // namespace

std::string EscapePathSegment(std::string_view text) {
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

std::string CacheFileName(const Spec& spec) { return EscapePathSegment(spec.Key()) + ".mjs"; }

Manager::Manager(std::filesystem::path cacheDir) : dir_(std::move(cacheDir)) {}

std::optional<std::string> Manager::Cached(const Spec& spec) const {
  return readWholeFile(dir_ / CacheFileName(spec));
}

Result<void> Manager::Store(const Spec& spec, std::string_view module) {
  std::lock_guard<std::mutex> lock(storeMu_);
  Result<void> made = makeDirectories(dir_);
  if (!made) return made;
  std::filesystem::path target = dir_ / CacheFileName(spec);
  std::filesystem::path temporary = target;
  temporary += ".tmp";
  Result<void> written = writeWholeFile(temporary, module, 0644);
  if (!written) return written;
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    return fail(systemError("rename", temporary, errno));
  }
  return {};
}

}  // namespace tovrel::libs
