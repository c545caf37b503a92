#include "core/phpcell/database_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tovrel::phpcell {

namespace {

enum class Kind { Missing, Regular, Other };

Kind kindOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Kind::Missing;
  return S_ISREG(st.st_mode) ? Kind::Regular : Kind::Other;
}

Failure damaged(const std::string& cause) { return fail(std::string(kDamagedDatabase) + ": " + cause); }

// The whole regular file at path, not following a symbolic link.
Result<db::Image> readRegularFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return damaged(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return damaged("not a regular file");
  }
  db::Image image(static_cast<size_t>(st.st_size));
  size_t used = 0;
  while (used < image.size()) {
    ssize_t n = ::read(fd, image.data() + used, image.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += size_t(n);
  }
  ::close(fd);
  image.resize(used);
  return image;
}

// Opens the file with SQLite, which rolls back a hot journal on the first read; switches it to
// a rollback journal, which folds a WAL into the file; and checks it. Nothing else of the
// script's file is trusted: no symbolic link is followed, the schema's functions do not run.
Result<void> makeSound(const std::string& path) {
  sqlite3* conn = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  auto failure = [&](int code) {
    std::string message = conn != nullptr ? sqlite3_errmsg(conn) : sqlite3_errstr(code);
    sqlite3_close_v2(conn);
    return damaged(message);
  };
  if (rc != SQLITE_OK) return failure(rc);
  sqlite3_db_config(conn, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(conn, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  rc = sqlite3_exec(conn, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure(rc);
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(conn, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return failure(rc);
  std::string verdict;
  while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(check, 0);
    if (!verdict.empty()) verdict += "; ";
    verdict += text != nullptr ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_DONE) return failure(rc);
  if (verdict != "ok") {
    sqlite3_close_v2(conn);
    return damaged(verdict);
  }
  if (sqlite3_close(conn) != SQLITE_OK) return failure(SQLITE_BUSY);
  return {};
}

}  // namespace

Result<std::optional<db::Image>> readBackDatabase(const std::string& path, const db::Image& handedIn) {
  Kind file = kindOf(path);
  if (file == Kind::Missing) return std::optional<db::Image>();
  if (file == Kind::Other) return damaged("not a regular file");
  bool companions = false;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    Kind companion = kindOf(path + suffix);
    if (companion == Kind::Other) return damaged(std::string("tovrel.db") + suffix + " is not a regular file");
    companions = companions || companion == Kind::Regular;
  }
  auto raw = readRegularFile(path);
  if (!raw) return fail(raw.error());
  // Untouched: the same bytes and no journal or WAL that could change them.
  if (!companions && *raw == handedIn) return std::optional<db::Image>();
  // A file without any byte is an empty database (SQLite reads it so as well).
  if (!raw->empty() || companions) {
    if (auto sound = makeSound(path); !sound) return fail(sound.error());
    raw = readRegularFile(path);
    if (!raw) return fail(raw.error());
  }
  if (*raw == handedIn) return std::optional<db::Image>();
  return std::optional<db::Image>(std::move(raw).value());
}

}  // namespace tovrel::phpcell
