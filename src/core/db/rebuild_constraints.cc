#include "core/db/rebuild_constraints.h"

#include <sqlite3.h>

#include <cstdint>

#include "core/db/rebuild_identifiers.h"
#include "core/db/schema_catalog.h"

namespace tovrel::db {
namespace {

std::string actionClause(std::string_view clause, const std::string& action) {
  // An empty action or NO ACTION gives no clause. Any other action is written out: upd "CASCADE"
  // gives " ON UPDATE CASCADE".
  if (action.empty() || action == "NO ACTION") return {};
  return " " + std::string(clause) + " " + action;
}

}  // namespace

std::string FkDef::sql() const {
  std::string text = "FOREIGN KEY (" + joinTexts(quoteAll(from), ", ") + ") REFERENCES " + quoteIdentIfNeeded(table);
  // With no referenced columns, the text ends at the table name, so the key points at the
  // referenced table's key.
  if (!to.empty()) text += " (" + joinTexts(quoteAll(to), ", ") + ")";
  return text + actionClause("ON UPDATE", upd) + actionClause("ON DELETE", dele);
}

Result<std::vector<FkDef>> foreignKeyList(sqlite3* conn, std::string_view table) {
  std::vector<FkDef> keys;
  std::vector<int64_t> ids;  // ids[i] is the pragma's id of keys[i]
  auto read = catalog::queryRows(
      conn,
      "SELECT id, \"from\", \"table\", coalesce(\"to\", ''), on_update, on_delete "
      "FROM pragma_foreign_key_list(?) ORDER BY id, seq",
      {table}, [&](sqlite3_stmt* stmt) {
        int64_t id = sqlite3_column_int64(stmt, 0);
        // A key over several columns gives one row per column, all with the same id. For FOREIGN
        // KEY (a, b) REFERENCES p (x, y), the rows (0, a, x) and (0, b, y) become one FkDef with
        // from {a, b} and to {x, y}.
        size_t index = 0;
        while (index < ids.size() && ids[index] != id) ++index;
        if (index == ids.size()) {
          ids.push_back(id);
          keys.push_back(
              FkDef{{}, {}, catalog::columnText(stmt, 2), catalog::columnText(stmt, 4), catalog::columnText(stmt, 5)});
        }
        keys[index].from.push_back(catalog::columnText(stmt, 1));
        std::string to = catalog::columnText(stmt, 3);
        // The query turns a null "to" into '', so a key without referenced columns keeps `to`
        // empty.
        if (!to.empty()) keys[index].to.push_back(std::move(to));
      });
  if (!read) return fail(read.error());
  return keys;
}

Result<std::vector<std::string>> uniqueDefs(sqlite3* conn, std::string_view table, std::string_view singleKeyColumn) {
  std::vector<std::string> indexes;
  // Origin 'u' keeps only the indexes behind UNIQUE constraints. Indexes made by CREATE INDEX or
  // by the primary key are left out.
  auto listed =
      catalog::queryRows(conn, "SELECT name FROM pragma_index_list(?) WHERE origin = 'u' ORDER BY seq", {table},
                         [&](sqlite3_stmt* stmt) { indexes.push_back(catalog::columnText(stmt, 0)); });
  if (!listed) return fail(listed.error());

  std::vector<std::string> constraints;
  for (const std::string& index : indexes) {
    std::vector<std::string> columns;
    auto read = catalog::queryRows(conn, "SELECT name FROM pragma_index_info(?) ORDER BY seqno", {index},
                                   [&](sqlite3_stmt* stmt) { columns.push_back(catalog::columnText(stmt, 0)); });
    if (!read) return fail(read.error());
    bool onlyTheKey = columns.size() == 1 && columns.front() == singleKeyColumn;
    // With key "id", UNIQUE (id) is dropped but UNIQUE (id, name) stays. An empty key keeps every
    // constraint, even one on a column named "".
    if (!singleKeyColumn.empty() && onlyTheKey) continue;
    constraints.push_back("UNIQUE (" + joinTexts(quoteAll(columns), ", ") + ")");
  }
  return constraints;
}

}  // namespace tovrel::db
