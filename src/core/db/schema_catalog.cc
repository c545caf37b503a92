#include "core/db/schema_catalog.h"

#include <sqlite3.h>

#include "core/db/prepared_statement.h"
#include "core/db/statement.h"

namespace tovrel::db::catalog {

Result<void> queryRows(sqlite3* conn, std::string_view sql, std::initializer_list<std::string_view> params,
                       const std::function<void(sqlite3_stmt*)>& onRow) {
  Result<PreparedStatement> prepared = prepareStatement(conn, sql);
  if (!prepared) return fail(prepared.error());
  PreparedStatement& stmt = *prepared;
  // onRow is never called here, so the callers return their empty or zero defaults.
  if (stmt == nullptr) return {};  // the text held no statement
  int rc = SQLITE_OK;
  int index = 1;
  for (std::string_view param : params) {
    // A default-constructed view has no data pointer, which SQLite would bind as NULL.
    const char* text = param.data() != nullptr ? param.data() : "";
    // Parameter indexes are 1-based. SQLITE_TRANSIENT makes SQLite copy the bytes, so a view into
    // a temporary string is enough.
    rc = sqlite3_bind_text64(stmt.get(), index++, text, param.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) return fail(cleanMessage(conn, rc));
  }
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) onRow(stmt.get());
  // Any code other than SQLITE_DONE after the last row, such as SQLITE_BUSY or an interrupt,
  // becomes the error, even though rows already handed to onRow stay delivered.
  if (rc != SQLITE_DONE) return fail(cleanMessage(conn, rc));
  return {};
}

Result<int64_t> queryCount(sqlite3* conn, std::string_view sql, std::initializer_list<std::string_view> params) {
  int64_t count = 0;
  // Each row overwrites count, so the result is the first column of the last row; a query that
  // yields no row gives 0.
  auto done = queryRows(conn, sql, params, [&](sqlite3_stmt* stmt) { count = sqlite3_column_int64(stmt, 0); });
  if (!done) return fail(done.error());
  return count;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

Result<std::vector<ColumnInfo>> tableColumns(sqlite3* conn, std::string_view table) {
  std::vector<ColumnInfo> columns;
  auto done = queryRows(conn, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)", {table},
                        [&](sqlite3_stmt* stmt) {
                          ColumnInfo column;
                          column.name = columnText(stmt, 0);
                          column.type = columnText(stmt, 1);
                          column.notNull = sqlite3_column_int64(stmt, 2) != 0;
                          // A NULL default leaves defaultValue unset, which keeps "no default"
                          // apart from an empty-text default; columnText alone would give "" for
                          // both.
                          if (sqlite3_column_type(stmt, 3) != SQLITE_NULL) column.defaultValue = columnText(stmt, 3);
                          column.primaryKey = sqlite3_column_int64(stmt, 4);
                          columns.push_back(std::move(column));
                        });
  if (!done) return fail(done.error());
  return columns;
}

Result<std::vector<ForeignKeyInfo>> tableForeignKeys(sqlite3* conn, std::string_view table) {
  std::vector<ForeignKeyInfo> keys;
  // from, table and to are keywords and must be quoted; coalesce turns a NULL target column into
  // '' so that to is empty rather than NULL.
  auto done = queryRows(conn, "SELECT \"from\", \"table\", coalesce(\"to\", '') FROM pragma_foreign_key_list(?)",
                        {table}, [&](sqlite3_stmt* stmt) {
                          keys.push_back({columnText(stmt, 0), columnText(stmt, 1), columnText(stmt, 2)});
                        });
  if (!done) return fail(done.error());
  return keys;
}

Result<int64_t> countRows(sqlite3* conn, std::string_view table) {
  // A table name cannot be a bound parameter in FROM, so it is spliced in quoted: a"b becomes
  // "a""b".
  return queryCount(conn, "SELECT count(*) FROM " + quoteIdent(table));
}

Result<bool> tableOrViewExists(sqlite3* conn, std::string_view name) {
  auto count =
      queryCount(conn, "SELECT count(*) FROM sqlite_schema WHERE name = ? AND type IN ('table', 'view')", {name});
  if (!count) return fail(count.error());
  return *count > 0;
}

}  // namespace tovrel::db::catalog
