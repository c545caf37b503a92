/*
 * Reads and writes whole files with POSIX calls. Reads go through readUpTo, which fills one string
 * from a size hint taken from fstat. Writes either truncate the target in place (writeWholeFile)
 * or go to a temporary file beside it that is renamed over the target: replaceFile uses a fixed
 * temporary name, and replaceSharedFile draws a random one again on collision. Each errno failure
 * becomes a Failure naming the operation and the path, and each function that opens a descriptor
 * closes it before returning.
 */
#include "core/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

#include "core/system_error.h"

namespace tovrel::files {

namespace {

Failure fileError(const char* operation, const std::filesystem::path& path, int error) {
  return systemError(std::string(operation) + " " + path.string(), error);
}

// Reads from fd until end of file or `limit` bytes, starting with a buffer of `hint` bytes.
// Returns the errno of a failed read, or 0.
int readUpTo(int fd, size_t hint, size_t limit, std::string& bytes) {
  // The hint is one byte past the expected size. A 100-byte file gets a 101-byte buffer, so after
  // 100 bytes the next read returns 0 and the loop ends without growing.
  bytes.resize(std::min(hint, limit));
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (filled >= limit) break;
      // Grows by the current size, but by at least 64 KiB, and never past limit; for example, 101
      // bytes become 65637.
      bytes.resize(std::min(limit, bytes.size() + std::max<size_t>(bytes.size(), 65536)));
    }
    ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  bytes.resize(filled);
  return 0;
}

}  // namespace

Result<std::string> readWholeFile(const std::filesystem::path& path) {
  // O_NONBLOCK keeps open from waiting for a writer when the path is a named pipe; the fstat
  // checks below then refuse it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fileError("open", path, errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    return fileError("stat", path, error);
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return fileError("read", path, EISDIR);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail("read " + path.string() + ": not a regular file");
  }
  std::string bytes;
  int error = readUpTo(fd, static_cast<size_t>(info.st_size) + 1, bytes.max_size(), bytes);
  ::close(fd);
  if (error != 0) return fileError("read", path, error);
  return bytes;
}

// Any failure, including a failed read, yields nullopt. For a regular file, a maxBytes of 0 yields
// an empty string without reading, and a longer file is cut at maxBytes.
std::optional<std::string> readFilePrefix(const std::filesystem::path& path, size_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> prefix;
  std::string bytes;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      readUpTo(fd, static_cast<size_t>(info.st_size) + 1, maxBytes, bytes) == 0) {
    prefix = std::move(bytes);
  }
  ::close(fd);
  return prefix;
}

namespace {

// Loops because write may take only part of the bytes. The descriptor is closed on success and on
// failure, and a failing close is reported too.
Result<void> writeToDescriptor(int fd, const std::filesystem::path& path, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      int error = errno;
      ::close(fd);
      return fileError("write", path, error);
    }
    written += static_cast<size_t>(put);
  }
  if (::close(fd) != 0) return fileError("close", path, errno);
  return {};
}

// Writes the bytes to the open temporary file and renames it onto path; removes the temporary
// file on any failure. Closes fd.
Result<void> writeAndRename(int fd, const std::filesystem::path& temporary, const std::filesystem::path& path,
                            std::string_view bytes) {
  Result<void> written = writeToDescriptor(fd, temporary, bytes);
  if (!written) {
    ::unlink(temporary.c_str());
    return written;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    return fileError("rename", temporary, error);
  }
  return {};
}

// path + "." + 16 random hex digits + ".tmp".
std::filesystem::path uniqueTemporaryName(const std::filesystem::path& path) {
  // One generator per thread, seeded once, so concurrent writers draw names without a lock.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  // "." plus 16 hex digits plus ".tmp" plus the terminator take 22 of the 24 bytes.
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(generator()));
  std::filesystem::path temporary = path;
  temporary += suffix;
  return temporary;
}

}  // namespace

Result<void> writeWholeFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  // O_TRUNC empties an existing file before writing, and mode applies only when the file is
  // created.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return fileError("open", path, errno);
  return writeToDescriptor(fd, path, bytes);
}

Result<void> replaceFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  // A leftover temporary file (or a link planted in its place) is removed first, so the new
  // one is created afresh with `mode` and never written through a link.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
    return fileError("remove", temporary, errno);
  }
  // With O_EXCL and O_NOFOLLOW, the open fails instead of reusing anything that took the name
  // after the unlink.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return fileError("open", temporary, errno);
  return writeAndRename(fd, temporary, path, bytes);
}

Result<void> replaceSharedFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  // A name taken by another writer (or planted) is never reused: O_EXCL fails and a new
  // name is drawn.
  constexpr int kAttempts = 16;
  for (int attempt = 0;; ++attempt) {
    std::filesystem::path temporary = uniqueTemporaryName(path);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return writeAndRename(fd, temporary, path, bytes);
    // Only a name collision is retried. After the sixteenth collision, or on any other error, the
    // last temporary name is reported.
    if (errno != EEXIST || attempt + 1 == kAttempts) return fileError("open", temporary, errno);
  }
}

Result<void> makeDirectories(const std::filesystem::path& dir) {
  if (dir.empty()) return {};
  struct stat info {};
  if (::stat(dir.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return {};
    return fileError("mkdir", dir, ENOTDIR);
  }
  std::filesystem::path parent = dir.parent_path();
  // The parent check stops at the root, whose parent is itself. For "a/b/c", missing levels are
  // made in order: "a", then "a/b", then "a/b/c".
  if (!parent.empty() && parent != dir) {
    Result<void> made = makeDirectories(parent);
    if (!made) return made;
  }
  // EEXIST is accepted so that a directory made by another caller after the stat counts as
  // success.
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return fileError("mkdir", dir, errno);
  return {};
}

Result<void> removeFile(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fileError("remove", path, errno);
  return {};
}

}  // namespace tovrel::files
