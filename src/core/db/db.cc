#include "core/db/db.h"

#include <sqlite3.h>

#include <cstring>
#include <span>

#include "core/db/attach_guard.h"
#include "core/db/large_buffer.h"
#include "core/db/split.h"
#include "core/db/statement.h"
#include "core/time/duration.h"

namespace tovrel::db {
namespace {

constexpr const char* kClosed = "database is closed";

void locate(Error& error, std::string_view statement, int64_t offset) {
  error.statement = std::string(statement);
  error.offset = offset;
  error.length = static_cast<int64_t>(statement.size());
}

// An error for text that could not run at all, located at the whole text.
Error errorAt(std::string code, std::string message, std::string_view statement, int64_t offset) {
  Error error;
  error.code = std::move(code);
  error.message = std::move(message);
  locate(error, statement, offset);
  return error;
}

std::string openFailure(sqlite3* conn, int rc) {
  return conn == nullptr ? std::string(sqlite3_errstr(rc)) : cleanMessage(conn, rc);
}

// Opens a private in-memory database whose main schema lives in SQLite's memdb VFS, loaded
// from `image` (size bytes, allocated with sqlite3_malloc64, ownership passes to SQLite
// even on failure) or empty when image is null. In memdb, serialising needs no page-by-page
// copy, and the database stays writable and growable (RESIZEABLE), its buffer freed on
// close (FREEONCLOSE). Foreign keys are enforced and the attach guard is installed.
Result<sqlite3*> openConnection(unsigned char* image, sqlite3_int64 size) {
  sqlite3* conn = nullptr;
  // NOMUTEX: the DB lock already serialises every use of the connection, so SQLite's own
  // per-call mutex would only add cost to each value read.
  int rc =
      sqlite3_open_v2(":memory:", &conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = openFailure(conn, rc);
    sqlite3_close_v2(conn);
    sqlite3_free(image);
    return tovrel::fail(std::move(message));
  }
  rc = sqlite3_deserialize(conn, "main", image, size, size,
                           SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
  if (rc == SQLITE_OK) rc = installAttachGuard(conn);
  if (rc == SQLITE_OK) rc = sqlite3_exec(conn, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && image != nullptr) {
    // sqlite3_deserialize does not look at the bytes; reading the catalogue does.
    rc = sqlite3_exec(conn, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    std::string message = cleanMessage(conn, rc);
    sqlite3_close_v2(conn);
    return tovrel::fail(std::move(message));
  }
  return conn;
}

// The page size a database image's header records: the big-endian 16-bit value at offset 16,
// where 1 stands for 65536. 0 (keep the image uncut) when the header holds no valid size.
std::size_t headerPageSize(std::span<const std::uint8_t> image) {
  if (image.size() < 100) return 0;
  const std::size_t recorded = (std::size_t{image[16]} << 8) | image[17];
  const std::size_t size = recorded == 1 ? 65536 : recorded;
  const bool powerOfTwo = size != 0 && (size & (size - 1)) == 0;
  return powerOfTwo && size >= 512 ? size : 0;
}

// count(*) of sqlite_schema. REQUIRES: the DB lock is held.
Result<int64_t> schemaObjectCount(sqlite3* conn) {
  if (conn == nullptr) return tovrel::fail(kClosed);
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(conn, "SELECT count(*) FROM sqlite_schema", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW) {
    std::string message = cleanMessage(conn, rc);
    sqlite3_finalize(stmt);
    return tovrel::fail(std::move(message));
  }
  const int64_t count = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return count;
}

}  // namespace

Result<std::unique_ptr<Db>> Db::open(Options options) {
  auto conn = openConnection(nullptr, 0);
  if (!conn) return tovrel::fail(conn.error());
  return std::unique_ptr<Db>(new Db(*conn, options));
}

template <class Write>
Result<std::unique_ptr<Db>> Db::fromBytes(std::size_t size, Write&& write, Options options) {
  if (size == 0) return open(options);
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(size));
  if (copy == nullptr) return tovrel::fail("restore snapshot: out of memory");
  adviseHugePages(copy, size);
  write(copy);
  auto conn = openConnection(copy, static_cast<sqlite3_int64>(size));
  if (!conn) return tovrel::fail("restore snapshot: " + conn.error());
  return std::unique_ptr<Db>(new Db(*conn, options));
}

Result<std::unique_ptr<Db>> Db::fromSnapshot(const Image& image, Options options) {
  return fromBytes(
      image.size(), [&](unsigned char* out) { std::memcpy(out, image.data(), image.size()); }, options);
}

Result<std::unique_ptr<Db>> Db::fromSnapshot(const PagedImage& image, Options options) {
  return fromBytes(
      image.size(), [&](unsigned char* out) { image.copyTo(out); }, options);
}

Db::~Db() {
  if (conn_ != nullptr) sqlite3_close_v2(conn_);
}

Result<void> Db::close() {
  std::lock_guard<std::mutex> lock(mu_);
  if (conn_ == nullptr) return {};
  const int rc = sqlite3_close_v2(conn_);
  conn_ = nullptr;
  if (rc != SQLITE_OK) return tovrel::fail(sqlite3_errstr(rc));
  return {};
}

ExecOutcome Db::exec(std::string_view text) {
  std::lock_guard<std::mutex> lock(mu_);
  const Deadline deadline(conn_, options_.timeLimit);
  ExecOutcome outcome;
  for (const Statement& statement : split(text)) {
    if (deadline.passed()) {
      outcome.error = errorAt("timeout", timeutil::formatDuration(deadline.limit()), statement.sql, statement.offset);
      break;
    }
    StatementOutcome ran = runStatement(conn_, statement.sql, statement.offset, nullptr, &deadline);
    if (ran.error) {
      locate(*ran.error, statement.sql, statement.offset);
      outcome.error = std::move(ran.error);
      break;
    }
    outcome.results.push_back(std::move(ran.result));
  }
  return outcome;
}

QueryOutcome Db::query(std::string_view text, const std::vector<Param>& params) {
  std::lock_guard<std::mutex> lock(mu_);
  const Deadline deadline(conn_, options_.timeLimit);
  QueryOutcome outcome;
  for (const Statement& statement : split(text)) {
    if (std::string code = forbidden(statement.sql); !code.empty()) {
      outcome.result.statement = std::string(text);
      if (auto verb = firstWords(text, 1); !verb.empty()) outcome.result.verb = std::move(verb[0]);
      outcome.error = errorAt(std::move(code), "", text, 0);
      return outcome;
    }
  }
  StatementOutcome ran = runStatement(conn_, text, 0, &params, &deadline);
  if (ran.error) locate(*ran.error, text, 0);
  outcome.result = std::move(ran.result);
  outcome.error = std::move(ran.error);
  return outcome;
}

Result<Image> Db::snapshot() {
  std::lock_guard<std::mutex> lock(mu_);
  return snapshotLocked();
}

Result<Image> Db::snapshotLocked() {
  auto count = schemaObjectCount(conn_);
  if (!count) return tovrel::fail(count.error());
  if (*count == 0) return Image{};
  // The main database lives in memdb, so its bytes are one contiguous buffer that can be
  // read in place and copied once.
  sqlite3_int64 size = 0;
  if (const unsigned char* bytes = sqlite3_serialize(conn_, "main", &size, SQLITE_SERIALIZE_NOCOPY)) {
    Image image;
    image.reserve(static_cast<std::size_t>(size));
    adviseHugePages(image.data(), image.capacity());
    image.assign(bytes, bytes + size);
    return image;
  }
  unsigned char* copy = sqlite3_serialize(conn_, "main", &size, 0);
  if (copy == nullptr) return tovrel::fail("snapshot: " + cleanMessage(conn_, sqlite3_errcode(conn_)));
  Image image(copy, copy + size);
  sqlite3_free(copy);
  return image;
}

Result<PagedImage> Db::snapshotPages(PageStore& store, const PagedImage* like) {
  std::lock_guard<std::mutex> lock(mu_);
  auto count = schemaObjectCount(conn_);
  if (!count) return tovrel::fail(count.error());
  if (*count == 0) return PagedImage{};
  // The pages are read in place from memdb's buffer while the lock keeps the database still.
  sqlite3_int64 size = 0;
  if (const unsigned char* bytes = sqlite3_serialize(conn_, "main", &size, SQLITE_SERIALIZE_NOCOPY)) {
    const std::span<const std::uint8_t> image(bytes, static_cast<std::size_t>(size));
    return store.store(image, headerPageSize(image), like);
  }
  unsigned char* copy = sqlite3_serialize(conn_, "main", &size, 0);
  if (copy == nullptr) return tovrel::fail("snapshot: " + cleanMessage(conn_, sqlite3_errcode(conn_)));
  const std::span<const std::uint8_t> image(copy, static_cast<std::size_t>(size));
  PagedImage paged = store.store(image, headerPageSize(image), like);
  sqlite3_free(copy);
  return paged;
}

Result<void> Db::restore(const Image& image) {
  auto restored = fromSnapshot(image, options_);
  if (!restored) return tovrel::fail(restored.error());
  std::lock_guard<std::mutex> lock(mu_);
  adopt(**restored);
  return {};
}

Result<void> Db::restore(const PagedImage& image) {
  auto restored = fromSnapshot(image, options_);
  if (!restored) return tovrel::fail(restored.error());
  std::lock_guard<std::mutex> lock(mu_);
  adopt(**restored);
  return {};
}

void Db::adopt(Db& restored) {
  sqlite3* adopted = nullptr;
  {
    std::lock_guard<std::mutex> otherLock(restored.mu_);
    std::swap(adopted, restored.conn_);
  }
  if (conn_ != nullptr) sqlite3_close_v2(conn_);
  conn_ = adopted;
}

Result<Image> Db::Hold::snapshot() { return db_.snapshotLocked(); }

Result<void> Db::Hold::restore(const Image& image) {
  auto restored = fromSnapshot(image, db_.options_);
  if (!restored) return tovrel::fail(restored.error());
  db_.adopt(**restored);
  return {};
}

bool Db::isEmpty() {
  std::lock_guard<std::mutex> lock(mu_);
  auto count = schemaObjectCount(conn_);
  return count && *count == 0;
}

}  // namespace tovrel::db
