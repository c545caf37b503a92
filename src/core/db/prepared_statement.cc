/*
 * Wraps sqlite3_prepare_v2 so that the returned handle is owned by a unique_ptr whose deleter
 * calls sqlite3_finalize.
 */
#include "core/db/prepared_statement.h"

#include <sqlite3.h>

#include "core/db/statement.h"

namespace tovrel::db {

void StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Result<PreparedStatement> prepareStatement(sqlite3* conn, std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(conn, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  // Wrapped before the rc check, so a handle left by a failed prepare is finalized too; finalizing
  // a null handle does nothing.
  PreparedStatement owned(statement);  // finalised on failure too
  if (rc != SQLITE_OK) return fail(cleanMessage(conn, rc));
  return owned;
}

}  // namespace tovrel::db
