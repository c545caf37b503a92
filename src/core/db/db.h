// DB: the SQL engine's handle on one session database, a private in-memory SQLite
// database reached through one dedicated connection.
//
// Thread safety: every public operation (here and in schema.h, csv_import.h, csv_export.h,
// rebuild.h) holds mu_ for its whole run, so concurrent callers are serialised. Restore
// builds the new database outside the lock and holds it only to swap connections. The lock
// is not reentrant: no operation calls another public operation while holding it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/db/page_store.h"
#include "core/db/records.h"
#include "core/result.h"

struct sqlite3;

namespace tovrel::db {

// The engine-wide time limit of one Exec, Query or CSV load.
inline constexpr std::chrono::milliseconds kTimeLimit{10'000};
// At most this many rows are kept per statement.
inline constexpr int64_t kMaxRows = 10'000;

// A snapshot image: SQLite's serialised main database; empty for a database without any
// schema object.
using Image = std::vector<std::uint8_t>;

// A date-time parameter, bound as TEXT "YYYY-MM-DD HH:MM:SS[.fraction] ±hhmm ZONE".
struct DateTime {
  int64_t unixSeconds = 0;    // seconds since the epoch, UTC
  int32_t nanos = 0;          // 0..999,999,999
  int32_t offsetSeconds = 0;  // zone offset east of UTC
  std::string zone;           // zone abbreviation, e.g. "UTC" or "CET"
};
struct Bytes {
  std::vector<std::uint8_t> data;
};
// A parameter of a kind SQLite cannot bind (a list or an object from JSON); binding fails.
struct Unsupported {
  std::string kind;
};
using Param = std::variant<std::nullptr_t, int64_t, double, bool, std::string, Bytes, DateTime, Unsupported>;

// Exec: the results of the statements that succeeded and the error that stopped the cell.
struct ExecOutcome {
  std::vector<StatementResult> results;
  std::optional<Error> error;
};
// Query: the result (as far as it was filled on failure) and the error, if any.
struct QueryOutcome {
  StatementResult result;
  std::optional<Error> error;
};

struct Options {
  std::chrono::milliseconds timeLimit = kTimeLimit;  // tests shorten it
};

class Db {
 public:
  // Opens a new empty in-memory database with foreign keys enforced.
  static Result<std::unique_ptr<Db>> open(Options options = {});
  // A new DB holding the image; an empty image gives a fresh empty database.
  // Fails with "restore snapshot: " and the cause.
  static Result<std::unique_ptr<Db>> fromSnapshot(const Image& image, Options options = {});
  // The same for an image kept in a page store: its pages are assembled straight into the
  // new database's buffer.
  static Result<std::unique_ptr<Db>> fromSnapshot(const PagedImage& image, Options options = {});

  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  // Closes the connection; later operations fail with "database is closed".
  Result<void> close();

  // Runs every statement of a cell text in order, stopping at the first failure.
  ExecOutcome exec(std::string_view text);
  // Runs one statement text with positional parameters.
  QueryOutcome query(std::string_view text, const std::vector<Param>& params);

  Result<Image> snapshot();
  // The image snapshot() gives, kept in the store as pages of the database's page size and
  // sharing every page the store already holds. like: an image of the store that probably
  // agrees with most pages (the checkpoint taken or restored last), compared first; may be null.
  Result<PagedImage> snapshotPages(PageStore& store, const PagedImage* like = nullptr);
  // Replaces the database with the image; on failure the DB stays as it was.
  Result<void> restore(const Image& image);
  Result<void> restore(const PagedImage& image);
  // True when the database has no schema object.
  bool isEmpty();

  std::chrono::milliseconds timeLimit() const { return options_.timeLimit; }

  // Holds the lock across the steps of a run that works on a copy of the database outside it
  // (a PHP cell): the snapshot handed out, then the restore of what came back. Every other
  // operation waits in between, as it waits during one cell, so none is lost to the restore.
  // REQUIRES: the holder calls no public operation of this Db while it holds it.
  class Hold {
   public:
    Result<Image> snapshot();
    // Replaces the database with the image inside this same Db; on failure it stays as it was.
    Result<void> restore(const Image& image);

   private:
    friend class Db;
    explicit Hold(Db& db) : db_(db), lock_(db.mu_) {}
    Db& db_;
    std::unique_lock<std::mutex> lock_;
  };
  Hold hold() { return Hold(*this); }

  // Runs fn(sqlite3*) with the lock held: the way the engine's other operations (schema,
  // CSV, rebuild) reach the connection. The pointer is null after Close.
  // REQUIRES: fn calls no public operation of this DB.
  template <class Fn>
  decltype(auto) locked(Fn&& fn) {
    std::lock_guard<std::mutex> lock(mu_);
    return fn(conn_);
  }

 private:
  Db(sqlite3* conn, Options options) : conn_(conn), options_(options) {}
  Result<Image> snapshotLocked();  // REQUIRES: mu_ held
  // A new DB whose main database is `size` bytes written by write(buffer).
  template <class Write>
  static Result<std::unique_ptr<Db>> fromBytes(std::size_t size, Write&& write, Options options);
  // Takes the connection of a database built from an image. REQUIRES: mu_ held.
  void adopt(Db& restored);

  std::mutex mu_;
  sqlite3* conn_;  // GUARDED_BY(mu_); owned
  Options options_;
};

}  // namespace tovrel::db
