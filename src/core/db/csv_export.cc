/*
 * Exports a table or view as CSV. exportTable takes the DB lock and runs exportLocked, which
 * checks the name in the catalog and prepares a SELECT * over the quoted name. It then writes the
 * column names as the header record, one record of display values per row, and finally flushes the
 * writer.
 */
#include "core/db/csv_export.h"

#include <sqlite3.h>

#include <memory>

#include "core/db/csv_writer.h"
#include "core/db/prepared_statement.h"
#include "core/db/schema_catalog.h"
#include "core/db/statement.h"

namespace tovrel::db {
namespace {

// REQUIRES: the DB lock is held.
Result<void> exportLocked(sqlite3* conn, std::string_view name, ByteSink& sink, char separator, bool excel) {
  if (conn == nullptr) return fail("database is closed");
  auto exists = catalog::tableOrViewExists(conn, name);
  if (!exists) return fail(exists.error());
  if (!*exists) return fail("unknown table " + quoteForMessage(name));

  auto query = prepareStatement(conn, "SELECT * FROM " + quoteIdent(name));
  if (!query) return fail(query.error());
  sqlite3_stmt* statement = query->get();
  int columnCount = sqlite3_column_count(statement);
  std::vector<std::string> columns;
  for (int i = 0; i < columnCount; ++i) {
    const char* column = sqlite3_column_name(statement, i);
    // A null column name becomes an empty header cell, so the header keeps one cell per column.
    columns.emplace_back(column != nullptr ? column : "");
  }

  CsvWriter writer(sink, separator, excel);
  if (auto written = writer.writeRecord(columns); !written) return written;
  Row row;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    row.clear();
    for (int i = 0; i < columnCount; ++i) row.push_back(displayValue(statement, i));
    if (auto written = writer.writeRow(row, columns.size()); !written) return written;
  }
  // The loop stops on any code other than SQLITE_ROW, and only SQLITE_DONE means every row was
  // read. Anything else is a failure, even after rows were written.
  if (rc != SQLITE_DONE) return fail(cleanMessage(conn, rc));
  return writer.flush();
}

}  // namespace

Result<void> exportTable(Db& db, std::string_view name, ByteSink& sink, char separator, bool excel) {
  return db.locked([&](sqlite3* conn) { return exportLocked(conn, name, sink, separator, excel); });
}

}  // namespace tovrel::db
