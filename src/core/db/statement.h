// Internal pieces of the engine shared by its operations: running one statement under a
// deadline, display values, cleaned SQLite messages and quoting. Not for callers outside
// src/core/db.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/db.h"
#include "core/db/records.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tovrel::db {

// A deadline installed on a connection for the life of this object: once it has passed,
// the running statement is interrupted (through SQLite's progress handler).
// REQUIRES: the DB lock is held for the object's whole life.
class Deadline {
 public:
  Deadline(sqlite3* conn, std::chrono::milliseconds limit);
  ~Deadline();
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  bool passed() const;
  std::chrono::milliseconds limit() const { return limit_; }

 private:
  sqlite3* conn_;
  std::chrono::steady_clock::time_point end_;
  std::chrono::milliseconds limit_;
};

struct StatementOutcome {
  StatementResult result;
  std::optional<Error> error;  // Statement/Offset/Length left for the caller to fill
};

// Runs one statement: classification, the forbidden screen, binding of params (null for
// none), stepping to the end with at most kMaxRows rows kept, changes and last insert id.
// deadline may be null (no time limit).
// REQUIRES: the DB lock is held.
StatementOutcome runStatement(sqlite3* conn, std::string_view sql, int64_t offset, const std::vector<Param>* params,
                              const Deadline* deadline);

// The display value of column `column` of the current row.
Value displayValue(sqlite3_stmt* stmt, int column);
// The same when the caller already knows whether the column's declared type is DATE,
// DATETIME or TIMESTAMP (reading many rows of one statement).
Value displayValue(sqlite3_stmt* stmt, int column, bool dateTyped);

// SQLite's generic text for rc, ": " and the connection's message when they differ; a
// leading "SQL logic error: " and a trailing parenthesised number removed.
std::string cleanMessage(sqlite3* conn, int rc);

// The identifier in double quotes, inner double quotes doubled.
std::string quoteIdent(std::string_view name);

// The text in double quotes with backslash escapes for double quotes, backslashes and
// control characters, as error texts like `unknown table "x"` write names.
std::string quoteForMessage(std::string_view text);

}  // namespace tovrel::db
