/*
 * Destinations for CSV output. StringSink appends every write to an in-memory string.
 * FileSink::create opens or truncates the file, and the FileSink owns the descriptor afterwards.
 * Each write pushes out all of its bytes before it returns. close gives the descriptor up exactly
 * once, and the destructor closes it only if close was not called.
 */
#include "core/db/csv_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "core/system_error.h"

namespace tovrel::db {

ByteSink::~ByteSink() = default;

Result<void> StringSink::write(std::string_view bytes) {
  text_ += bytes;
  return {};
}

Result<std::unique_ptr<FileSink>> FileSink::create(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return systemError("open " + path, errno);
  return std::unique_ptr<FileSink>(new FileSink(fd, path));
}

FileSink::~FileSink() {
  if (fd_ >= 0) ::close(fd_);
}

Result<void> FileSink::write(std::string_view bytes) {
  if (fd_ < 0) return systemError("write " + path_, EBADF);
  // write may take fewer bytes than it was given, so the loop repeats with the rest. An
  // interrupted call is retried.
  while (!bytes.empty()) {
    ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return systemError("write " + path_, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Result<void> FileSink::close() {
  if (fd_ < 0) return {};
  // fd_ becomes -1 before the close, so a failed close is never repeated by a second close or by
  // the destructor.
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return systemError("close " + path_, errno);
  return {};
}

}  // namespace tovrel::db
