// One prepared SQLite statement, owned: finalised on every path. The engine's operations that
// prepare their own statements (schema catalogue, CSV import and export) use it. Not for
// callers outside src/core/db.
#pragma once

#include <memory>
#include <string_view>

#include "core/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tovrel::db {

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const;
};
using PreparedStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Prepares the first statement of sql; a failure is the cleaned message (cleanMessage). The
// statement is null when sql holds none (only white space or comments).
// REQUIRES: the DB lock is held.
Result<PreparedStatement> prepareStatement(sqlite3* conn, std::string_view sql);

}  // namespace tovrel::db
