#include "core/db/key_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "core/db/records.h"
#include "core/db/schema_catalog.h"
#include "core/db/statement.h"

namespace tovrel::db {
namespace {

// A double in its shortest round-trip form: 3 for 3.0, 0.1 for 0.1. Infinities read "Inf"
// and "-Inf", as SQLite prints them.
std::string shortestNumber(double number) {
  if (std::isinf(number)) return number > 0 ? "Inf" : "-Inf";
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  if (error != std::errc()) return std::to_string(number);
  return std::string(buffer, end);
}

// A display value written as text, the way the data panel names a value to the user.
std::string displayText(const Value& value) {
  struct Writer {
    std::string operator()(std::nullptr_t) const { return "NULL"; }
    std::string operator()(int64_t number) const { return std::to_string(number); }
    std::string operator()(double number) const { return shortestNumber(number); }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(const Blob& blob) const { return nlohmann::json{{"blob", blob.bytes}}.dump(); }
    std::string operator()(bool flag) const { return flag ? "true" : "false"; }
  };
  return std::visit(Writer{}, value);
}

// REQUIRES: the DB lock is held; conn is not null.
Result<KeyCheck> checkKey(sqlite3* conn, std::string_view table, std::string_view column) {
  // SQLite reads a double-quoted name that matches no column as a text literal, which
  // would turn an unknown column into a constant with one value repeated on every row.
  auto columns = catalog::tableColumns(conn, table);
  if (!columns) return fail(columns.error());
  bool known = std::any_of(columns->begin(), columns->end(),
                           [&](const catalog::ColumnInfo& info) { return info.name == column; });
  if (!columns->empty() && !known) return fail("unknown column " + quoteForMessage(column));

  const std::string quotedTable = quoteIdent(table);
  const std::string quotedColumn = quoteIdent(column);
  const std::string emptyQuery =
      "SELECT count(*) FROM " + quotedTable + " WHERE " + quotedColumn + " IS NULL OR " + quotedColumn + " = ''";
  auto empty = catalog::queryCount(conn, emptyQuery);
  if (!empty) return fail(empty.error());
  if (*empty > 0) return KeyCheck{false, "pk_empty", "", *empty};

  std::optional<KeyCheck> duplicate;
  const std::string duplicateQuery = "SELECT " + quotedColumn + ", count(*) FROM " + quotedTable + " GROUP BY " +
                                     quotedColumn + " HAVING count(*) > 1 LIMIT 1";
  auto searched = catalog::queryRows(conn, duplicateQuery, {}, [&](sqlite3_stmt* stmt) {
    duplicate = KeyCheck{false, "pk_not_unique", displayText(displayValue(stmt, 0)), sqlite3_column_int64(stmt, 1)};
  });
  // No repeated value, or a failed search, lets the column be the key.
  if (!searched || !duplicate) return KeyCheck{true, "", "", 0};
  return *duplicate;
}

}  // namespace

void to_json(nlohmann::json& out, const KeyCheck& check) {
  out = nlohmann::json{{"ok", check.ok}};
  if (!check.code.empty()) out["code"] = check.code;
  if (!check.duplicate.empty()) out["duplicate"] = check.duplicate;
  if (check.count != 0) out["count"] = check.count;
}

Result<KeyCheck> checkKey(Db& db, std::string_view table, std::string_view column) {
  return db.locked([&](sqlite3* conn) -> Result<KeyCheck> {
    if (conn == nullptr) return fail(catalog::kDatabaseClosed);
    return checkKey(conn, table, column);
  });
}

}  // namespace tovrel::db
