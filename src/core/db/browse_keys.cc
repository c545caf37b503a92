#include "core/db/browse_keys.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "core/db/schema_catalog.h"
#include "core/db/statement.h"

namespace tovrel::db {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// True for a rowid table (not a view, not WITHOUT ROWID) of the main schema.
bool isRowidTable(sqlite3* conn, std::string_view table) {
  bool rowid = false;
  auto read = catalog::queryRows(
      conn, "SELECT wr FROM pragma_table_list WHERE schema = 'main' AND type = 'table' AND name = ?1", {table},
      [&](sqlite3_stmt* stmt) { rowid = sqlite3_column_int64(stmt, 0) == 0; });
  return read.ok() && rowid;
}

// The first of SQLite's names of the rowid that no column of the table takes; "" when the
// table's columns take all three.
std::string rowidName(sqlite3* conn, std::string_view table) {
  auto columns = catalog::tableColumns(conn, table);
  if (!columns) return "";
  for (const char* name : {"rowid", "_rowid_", "oid"}) {
    bool taken = std::any_of(columns->begin(), columns->end(),
                             [&](const catalog::ColumnInfo& column) { return lower(column.name) == name; });
    if (!taken) return name;
  }
  return "";
}

// True when SQLite runs `sql` as one plain scan of the table's rows, with neither an index
// nor a sort: the rows then come in rowid order (backwards for a descending sort by the
// INTEGER PRIMARY KEY, which is the rowid).
bool scansInRowidOrder(sqlite3* conn, std::string_view table, const std::string& sql) {
  std::vector<std::string> steps;
  auto plan = catalog::queryRows(conn, "EXPLAIN QUERY PLAN " + sql, {},
                                 [&](sqlite3_stmt* stmt) { steps.push_back(catalog::columnText(stmt, 3)); });
  return plan.ok() && steps.size() == 1 && steps.front() == "SCAN " + std::string(table);
}

}  // namespace

std::optional<KeyedPage> keyedPageQuery(sqlite3* conn, std::string_view table, std::string_view orderColumn,
                                        bool descending, int64_t skip, int64_t rows, int64_t total) {
  if (skip < kKeyPagingFrom || skip >= total || rows < 1) return std::nullopt;
  if (!isRowidTable(conn, table)) return std::nullopt;
  const std::string rowid = rowidName(conn, table);
  if (rowid.empty()) return std::nullopt;

  const std::string from = "SELECT * FROM " + quoteIdent(table);
  std::string ordered = from;
  if (!orderColumn.empty()) ordered += " ORDER BY " + quoteIdent(orderColumn) + (descending ? " DESC" : "");
  if (!scansInRowidOrder(conn, table, ordered)) return std::nullopt;
  const bool backwards = !orderColumn.empty() && descending;

  int64_t first = 0, last = 0;
  bool bounds = false;
  auto read = catalog::queryRows(conn,
                                 "SELECT (SELECT min(" + rowid + ") FROM " + quoteIdent(table) + "), (SELECT max(" +
                                     rowid + ") FROM " + quoteIdent(table) + ")",
                                 {}, [&](sqlite3_stmt* stmt) {
                                   bounds = sqlite3_column_type(stmt, 0) == SQLITE_INTEGER &&
                                            sqlite3_column_type(stmt, 1) == SQLITE_INTEGER;
                                   first = sqlite3_column_int64(stmt, 0);
                                   last = sqlite3_column_int64(stmt, 1);
                                 });
  if (!read.ok() || !bounds) return std::nullopt;

  const std::string limit = " LIMIT " + std::to_string(rows);
  // Rowids without gaps: position p holds rowid first + p (last - p backwards). Unsigned
  // arithmetic: the span of two 64-bit rowids may not fit a signed integer.
  if (static_cast<uint64_t>(last) - static_cast<uint64_t>(first) == static_cast<uint64_t>(total - 1)) {
    if (backwards) {
      return KeyedPage{
          from + " WHERE " + rowid + " <= " + std::to_string(last - skip) + " ORDER BY " + rowid + " DESC" + limit,
          false};
    }
    return KeyedPage{from + " WHERE " + rowid + " >= " + std::to_string(first + skip) + " ORDER BY " + rowid + limit,
                     false};
  }

  // With gaps: from the nearer end.
  const int64_t count = std::min(rows, total - skip);
  const int64_t fromEnd = total - skip - count;
  if (fromEnd >= skip) return std::nullopt;
  return KeyedPage{from + " ORDER BY " + rowid + (backwards ? "" : " DESC") + " LIMIT " + std::to_string(count) +
                       " OFFSET " + std::to_string(fromEnd),
                   true};
}

}  // namespace tovrel::db
