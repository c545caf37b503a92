#include "core/db/browse.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/db/browse_keys.h"
#include "core/db/schema_catalog.h"
#include "core/db/statement.h"

namespace tovrel::db {
namespace {

// The rows of one page: the limit when it lies in 1..kMaxBrowseLimit, else the default.
int64_t pageRows(int64_t limit) { return (limit >= 1 && limit <= kMaxBrowseLimit) ? limit : kDefaultBrowseLimit; }

// The page query; every name reaches the text quoted as an identifier.
std::string pageQuery(std::string_view table, std::string_view orderColumn, bool descending, int64_t offset,
                      int64_t limit) {
  std::string sql = "SELECT * FROM " + quoteIdent(table);
  if (!orderColumn.empty()) {
    sql += " ORDER BY " + quoteIdent(orderColumn);
    if (descending) sql += " DESC";
  }
  int64_t rows = pageRows(limit);
  int64_t skip = offset < 0 ? 0 : offset;
  sql += " LIMIT " + std::to_string(rows) + " OFFSET " + std::to_string(skip);
  return sql;
}

}  // namespace

void to_json(nlohmann::json& out, const Page& page) {
  out = page.result;
  out["total"] = page.total;
  out["offset"] = page.offset;
}

Result<Page> browse(Db& db, std::string_view table, std::string_view orderColumn, bool descending, int64_t offset,
                    int64_t limit) {
  return db.locked([&](sqlite3* conn) -> Result<Page> {
    if (conn == nullptr) return fail(catalog::kDatabaseClosed);
    auto exists = catalog::tableOrViewExists(conn, table);
    if (!exists) return fail(exists.error());
    if (!*exists) return fail("unknown table " + quoteForMessage(table));

    auto total = catalog::countRows(conn, table);
    if (!total) return fail(total.error());

    // Far into a table whose rows come in rowid order, the page is reached by its keys instead
    // of stepping over every row before it (OFFSET costs O(offset)).
    std::string sql = pageQuery(table, orderColumn, descending, offset, limit);
    std::optional<KeyedPage> keyed =
        keyedPageQuery(conn, table, orderColumn, descending, offset < 0 ? 0 : offset, pageRows(limit), *total);
    if (keyed) sql = keyed->sql;
    StatementOutcome outcome = runStatement(conn, sql, 0, nullptr, nullptr);
    if (outcome.error) return fail(outcome.error->message);
    if (keyed && keyed->reversed) std::reverse(outcome.result.rows.begin(), outcome.result.rows.end());
    return Page{std::move(outcome.result), *total, offset};
  });
}

}  // namespace tovrel::db
