// The folder a PHP run sees as /work: a new private temporary folder holding the cell's code as
// cell.php and the session database's image as tovrel.db, removed with its content (whatever
// the script left there, symbolic links included, never what they point to) when the
// WorkDir is destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/db/db.h"
#include "core/result.h"

namespace tovrel::phpcell {

// The code as it runs: unchanged when it holds "<?" anywhere, else after a "<?php" line.
struct CellCode {
  std::string text;
  int64_t lineOffset = 0;  // 1 when the opening tag line was added
};
CellCode cellCode(std::string_view code);

class WorkDir {
 public:
  // A new folder "tovrelkit-php-XXXXXX" in the system's temporary folder (mode 0700) with
  // cell.php (0644) and, when the image is not empty, tovrel.db.
  static Result<std::unique_ptr<WorkDir>> create(std::string_view code, const db::Image& image);
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  const std::string& path() const { return path_; }
  std::string databasePath() const { return path_ + "/tovrel.db"; }

 private:
  explicit WorkDir(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace tovrel::phpcell
