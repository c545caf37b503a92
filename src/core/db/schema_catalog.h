// Reading SQLite's catalogue: small helpers shared by Schema, Browse, checkKey and the
// rebuild script. They run one catalogue or pragma query at a time on a connection whose
// DB lock the caller already holds, so a public operation can combine several of them
// under one hold of the lock. Not for callers outside src/core/db.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tovrel::db::catalog {

// The error text of an operation that reaches a DB after Close.
inline constexpr const char* kDatabaseClosed = "database is closed";

// One column as SQLite's table_info pragma reports it.
struct ColumnInfo {
  std::string name;
  std::string type;                         // declared type as written, may be empty
  bool notNull = false;                     // declared NOT NULL
  int64_t primaryKey = 0;                   // 0, or the 1-based position within the key
  std::optional<std::string> defaultValue;  // the default expression as written
};

// One row of SQLite's foreign_key_list pragma, reduced to what the schema shows.
struct ForeignKeyInfo {
  std::string from;
  std::string table;
  std::string to;  // empty when the reference names no column
};

// Prepares sql, binds params as TEXT to parameters 1..n, and calls onRow for every row.
// A failure while preparing, binding or stepping gives SQLite's cleaned message.
// REQUIRES: the DB lock is held; conn is not null.
Result<void> queryRows(sqlite3* conn, std::string_view sql, std::initializer_list<std::string_view> params,
                       const std::function<void(sqlite3_stmt*)>& onRow);

// The integer in the first column of the first row of sql (a count(*) query).
// REQUIRES: the DB lock is held; conn is not null.
Result<int64_t> queryCount(sqlite3* conn, std::string_view sql, std::initializer_list<std::string_view> params = {});

// The column as text; NULL gives the empty text.
std::string columnText(sqlite3_stmt* stmt, int column);

// The columns of a table or view in declaration order; empty for an unknown name.
// REQUIRES: the DB lock is held.
Result<std::vector<ColumnInfo>> tableColumns(sqlite3* conn, std::string_view table);

// The referencing columns of a table, one entry per column of every foreign key.
// REQUIRES: the DB lock is held.
Result<std::vector<ForeignKeyInfo>> tableForeignKeys(sqlite3* conn, std::string_view table);

// count(*) of the whole table or view, the name quoted as an identifier.
// REQUIRES: the DB lock is held.
Result<int64_t> countRows(sqlite3* conn, std::string_view table);

// True when a table or view of exactly this name (case-sensitive) exists.
// REQUIRES: the DB lock is held.
Result<bool> tableOrViewExists(sqlite3* conn, std::string_view name);

}  // namespace tovrel::db::catalog
