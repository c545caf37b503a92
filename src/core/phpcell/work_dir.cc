/*
 * Builds the private temporary folder for one PHP run and removes it with everything in it when
 * its owner destroys it. create makes a unique folder with mkdtemp, then writes the cell's code
 * (with a PHP opening tag added when the code has none) and, when the image is not empty, the
 * database file. cellCode records the added line so line numbers can be shifted back.
 */
#include "core/phpcell/work_dir.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/system_error.h"

namespace tovrel::phpcell {

namespace {

// Writes data to a new file at path with mode (before the umask); fails when it exists.
Result<void> writeNewFile(const std::string& path, const void* data, size_t size, mode_t mode) {
  // O_EXCL fails if the name already exists and O_NOFOLLOW refuses a symbolic link there, so the
  // write never lands in another file. O_CLOEXEC keeps the descriptor out of any child process
  // started meanwhile.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return systemError("create " + path, errno);
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    // A short write advances and loops. A zero-byte write would loop forever, so it is reported as
    // EIO.
    if (n <= 0) {
      int err = n < 0 ? errno : EIO;
      ::close(fd);
      return systemError("write " + path, err);
    }
    bytes += n;
    size -= size_t(n);
  }
  // An error from close can be the first sign that buffered data was not stored, so it fails the
  // write too.
  if (::close(fd) != 0) return systemError("write " + path, errno);
  return {};
}

}  // namespace

CellCode cellCode(std::string_view code) {
  if (code.find("<?") != std::string_view::npos) return CellCode{std::string(code), 0};
  return CellCode{"<?php\n" + std::string(code), 1};
}

Result<std::unique_ptr<WorkDir>> WorkDir::create(std::string_view code, const db::Image& image) {
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  std::string pattern = (tmp / "tovrelkit-php-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why pattern then holds the created folder's
  // path.
  if (::mkdtemp(pattern.data()) == nullptr) return systemError("create " + pattern, errno);
  // The WorkDir owns the folder from here on. A failed write below returns early and its
  // destructor removes the partly filled folder.
  std::unique_ptr<WorkDir> dir(new WorkDir(pattern));
  CellCode cell = cellCode(code);
  if (auto written = writeNewFile(dir->path_ + "/cell.php", cell.text.data(), cell.text.size(), 0644); !written)
    return fail(written.error());
  if (!image.empty()) {
    if (auto written = writeNewFile(dir->databasePath(), image.data(), image.size(), 0644); !written)
      return fail(written.error());
  }
  return dir;
}

WorkDir::~WorkDir() {
  // remove_all removes symbolic links themselves, never their targets.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tovrel::phpcell
