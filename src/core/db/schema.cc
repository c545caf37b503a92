#include "core/db/schema.h"

#include <sqlite3.h>

#include "core/db/schema_catalog.h"

namespace tovrel::db {
namespace {

// Tables before views, each group by name; internal tables left out.
constexpr const char* kCatalogueQuery =
    "SELECT name, type, coalesce(sql, '') FROM sqlite_schema\n"
    "\t\tWHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite_%' ORDER BY type, name";

struct CatalogueEntry {
  std::string name, kind, sql;
};

Column toColumn(catalog::ColumnInfo info) {
  return Column{std::move(info.name), std::move(info.type), info.notNull, info.primaryKey,
                std::move(info.defaultValue)};
}

// Fills columns, foreign keys and the row count of one entry.
// REQUIRES: the DB lock is held.
Result<Table> describe(sqlite3* conn, CatalogueEntry entry) {
  Table table{std::move(entry.name), std::move(entry.kind), {}, {}, -1, std::move(entry.sql)};
  auto columns = catalog::tableColumns(conn, table.name);
  if (!columns) {
    // SQLite has to compile a view to list its columns, which fails once a table the view
    // reads is gone. Such a view stays listed, empty, so the other entries still show.
    if (table.kind == "view") return table;
    return fail(columns.error());
  }
  for (catalog::ColumnInfo& info : *columns) table.columns.push_back(toColumn(std::move(info)));

  auto foreignKeys = catalog::tableForeignKeys(conn, table.name);
  if (!foreignKeys) return fail(foreignKeys.error());
  for (catalog::ForeignKeyInfo& key : *foreignKeys) {
    table.foreignKeys.push_back({std::move(key.from), std::move(key.table), std::move(key.to)});
  }

  auto rows = catalog::countRows(conn, table.name);
  table.rows = rows ? *rows : -1;
  return table;
}

}  // namespace

void to_json(nlohmann::json& out, const Column& column) {
  out = nlohmann::json{
      {"name", column.name}, {"type", column.type}, {"notNull", column.notNull}, {"primaryKey", column.primaryKey}};
  if (column.defaultValue) out["default"] = *column.defaultValue;
}

void to_json(nlohmann::json& out, const ForeignKey& foreignKey) {
  out = nlohmann::json{{"from", foreignKey.from}, {"table", foreignKey.table}, {"to", foreignKey.to}};
}

void to_json(nlohmann::json& out, const Table& table) {
  // Lists are written as arrays even when empty: the front end relies on never seeing null.
  nlohmann::json columns = nlohmann::json::array();
  for (const Column& column : table.columns) columns.push_back(column);
  nlohmann::json foreignKeys = nlohmann::json::array();
  for (const ForeignKey& key : table.foreignKeys) foreignKeys.push_back(key);
  out = nlohmann::json{{"name", table.name},         {"kind", table.kind}, {"columns", columns},
                       {"foreignKeys", foreignKeys}, {"rows", table.rows}, {"sql", table.sql}};
}

Result<std::vector<Table>> schema(Db& db) {
  return db.locked([](sqlite3* conn) -> Result<std::vector<Table>> {
    if (conn == nullptr) return fail(catalog::kDatabaseClosed);
    std::vector<CatalogueEntry> entries;
    auto read = catalog::queryRows(conn, kCatalogueQuery, {}, [&](sqlite3_stmt* stmt) {
      entries.push_back({catalog::columnText(stmt, 0), catalog::columnText(stmt, 1), catalog::columnText(stmt, 2)});
    });
    if (!read) return fail(read.error());

    std::vector<Table> tables;
    tables.reserve(entries.size());
    for (CatalogueEntry& entry : entries) {
      auto table = describe(conn, std::move(entry));
      if (!table) return fail(table.error());
      tables.push_back(std::move(table).value());
    }
    return tables;
  });
}

}  // namespace tovrel::db
