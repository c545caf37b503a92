#include "core/db/rebuild.h"

#include <sqlite3.h>

#include <algorithm>

#include "core/db/rebuild_constraints.h"
#include "core/db/rebuild_default.h"
#include "core/db/rebuild_identifiers.h"
#include "core/db/schema_catalog.h"
#include "core/db/statement.h"

namespace tovrel::db {
namespace {

// The suffix of the new table's name while both tables exist.
constexpr std::string_view kNewTableSuffix = "_neu";

bool hasColumn(const std::vector<catalog::ColumnInfo>& columns, std::string_view name) {
  return std::any_of(columns.begin(), columns.end(),
                     [&](const catalog::ColumnInfo& column) { return column.name == name; });
}

// Step 2 of the script: every column the request names must exist; requested types must
// be empty or plain type names.
Result<void> validate(const std::vector<catalog::ColumnInfo>& columns, const Rebuild& request) {
  // Every column the request names is checked before any type, so an unknown column is reported
  // ahead of an invalid type.
  auto unknown = [](std::string_view name) { return fail("unknown column " + quoteForMessage(name)); };
  const std::optional<std::string>& key = request.primaryKey;
  if (key && !key->empty() && !hasColumn(columns, *key)) return unknown(*key);
  if (request.types) {
    for (const auto& [column, type] : *request.types) {
      if (!hasColumn(columns, column)) return unknown(column);
    }
    for (const auto& [column, type] : *request.types) {
      if (!type.empty() && !isPlainTypeName(type)) {
        return fail("invalid type " + quoteForMessage(type));
      }
    }
  }
  if (request.foreignKey && !hasColumn(columns, request.foreignKey->column)) {
    return unknown(request.foreignKey->column);
  }
  return {};
}

// The key columns of the new table: the requested one, none, or the current key in order
// of position within it.
std::vector<std::string> keyColumns(const std::vector<catalog::ColumnInfo>& columns, const Rebuild& request) {
  // primaryKey unset keeps the current key; set to empty drops it; otherwise the named column
  // alone becomes the key.
  if (request.primaryKey) {
    if (request.primaryKey->empty()) return {};
    return {*request.primaryKey};
  }
  std::vector<const catalog::ColumnInfo*> keyed;
  for (const catalog::ColumnInfo& column : columns) {
    // primaryKey is the column's position within the key, 0 when it is not part of it. Columns
    // a(2), b(0), c(1) give {c, a}.
    if (column.primaryKey > 0) keyed.push_back(&column);
  }
  std::sort(keyed.begin(), keyed.end(),
            [](const catalog::ColumnInfo* a, const catalog::ColumnInfo* b) { return a->primaryKey < b->primaryKey; });
  std::vector<std::string> names;
  for (const catalog::ColumnInfo* column : keyed) names.push_back(column->name);
  return names;
}

// The table's foreign keys with the requested change applied: every constraint on exactly
// the changed column is dropped, then the new one (if any) appended without actions.
std::vector<FkDef> changedForeignKeys(std::vector<FkDef> keys, const Rebuild& request) {
  if (!request.foreignKey) return keys;
  const ForeignKeyChange& change = *request.foreignKey;
  // Composite constraints that include the column are kept; only single-column ones on it are
  // replaced.
  std::erase_if(keys, [&](const FkDef& key) { return key.from.size() == 1 && key.from.front() == change.column; });
  if (!change.table.empty()) {
    FkDef added{{change.column}, {}, change.table, "", ""};
    // With no target column, the new REFERENCES clause names only the parent table, which SQLite
    // resolves to the parent's primary key.
    if (!change.to.empty()) added.to.push_back(change.to);
    keys.push_back(std::move(added));
  }
  return keys;
}

// The CREATE TABLE, INDEX and TRIGGER texts stored for the table's indexes and triggers;
// indexes that SQLite made for constraints have none and are recreated by the constraints.
// REQUIRES: the DB lock is held.
Result<std::vector<std::string>> dependentObjects(sqlite3* conn, std::string_view table) {
  std::vector<std::string> statements;
  // Automatic constraint indexes have NULL sql and are excluded here; the rest are rerun after the
  // rename, since DROP TABLE removes them with the old table.
  auto read = catalog::queryRows(conn,
                                 "SELECT sql FROM sqlite_schema WHERE tbl_name = ? AND type IN ('index', 'trigger') "
                                 "AND sql IS NOT NULL",
                                 {table},
                                 [&](sqlite3_stmt* stmt) { statements.push_back(catalog::columnText(stmt, 0) + ";"); });
  if (!read) return fail(read.error());
  return statements;
}

std::string columnDefinition(const catalog::ColumnInfo& column, const Rebuild& request,
                             const std::string& singleKeyColumn) {
  std::string type = column.type;
  if (request.types) {
    auto requested = request.types->find(column.name);
    if (requested != request.types->end()) type = requested->second;
  }
  std::string definition = quoteIdentIfNeeded(column.name);
  if (!type.empty()) definition += " " + type;
  // A single-column key is declared inline, and then NOT NULL is not added; a composite key
  // becomes a table constraint instead.
  if (column.name == singleKeyColumn) {
    definition += " PRIMARY KEY";
  } else if (column.notNull) {
    definition += " NOT NULL";
  }
  if (column.defaultValue) definition += " DEFAULT " + defaultExpression(*column.defaultValue);
  return definition;
}

// REQUIRES: the DB lock is held; conn is not null.
Result<std::vector<std::string>> rebuildScript(sqlite3* conn, std::string_view table, const Rebuild& request) {
  auto columns = catalog::tableColumns(conn, table);
  if (!columns) return fail(columns.error());
  if (columns->empty()) return fail("unknown table " + quoteForMessage(table));
  if (auto valid = validate(*columns, request); !valid) return fail(valid.error());

  std::vector<std::string> keys = keyColumns(*columns, request);
  // Empty when the key has zero or several columns, so no column is marked PRIMARY KEY inline.
  std::string singleKeyColumn = keys.size() == 1 ? keys.front() : "";

  auto foreignKeys = foreignKeyList(conn, table);
  if (!foreignKeys) return fail(foreignKeys.error());
  std::vector<FkDef> newForeignKeys = changedForeignKeys(std::move(foreignKeys).value(), request);

  auto uniques = uniqueDefs(conn, table, singleKeyColumn);
  if (!uniques) return fail(uniques.error());

  auto dependents = dependentObjects(conn, table);
  if (!dependents) return fail(dependents.error());

  std::vector<std::string> definitions;
  std::vector<std::string> names;
  for (const catalog::ColumnInfo& column : *columns) {
    definitions.push_back(columnDefinition(column, request, singleKeyColumn));
    names.push_back(column.name);
  }
  // A table-level PRIMARY KEY clause is needed only for a composite key.
  if (keys.size() > 1) {
    definitions.push_back("PRIMARY KEY (" + joinTexts(quoteAll(keys), ", ") + ")");
  }
  for (std::string& unique : *uniques) definitions.push_back(std::move(unique));
  for (const FkDef& key : newForeignKeys) definitions.push_back(key.sql());

  const std::string oldName = quoteIdentIfNeeded(table);
  const std::string newName = quoteIdentIfNeeded(std::string(table) + std::string(kNewTableSuffix));
  const std::string columnList = joinTexts(quoteAll(names), ", ");

  // Foreign keys are off so that dropping the old table does not act on rows that refer to it.
  // Legacy renaming leaves other tables' references to the old name as written, so they resolve to
  // the rebuilt table once it takes that name.
  std::vector<std::string> script = {
      "PRAGMA foreign_keys = OFF;",
      "PRAGMA legacy_alter_table = ON;",
      "CREATE TABLE " + newName + " (\n  " + joinTexts(definitions, ",\n  ") + "\n);",
      "INSERT INTO " + newName + " (" + columnList + ") SELECT " + columnList + " FROM " + oldName + ";",
      "DROP TABLE " + oldName + ";",
      "ALTER TABLE " + newName + " RENAME TO " + oldName + ";",
  };
  // The dependents' stored texts name the original table, which by now is the rebuilt one.
  for (std::string& statement : *dependents) script.push_back(std::move(statement));
  script.push_back("PRAGMA legacy_alter_table = OFF;");
  script.push_back("PRAGMA foreign_keys = ON;");
  return script;
}

}  // namespace

Result<std::vector<std::string>> rebuildSql(Db& db, std::string_view table, const Rebuild& request) {
  return db.locked([&](sqlite3* conn) -> Result<std::vector<std::string>> {
    if (conn == nullptr) return fail(catalog::kDatabaseClosed);
    return rebuildScript(conn, table, request);
  });
}

// An empty column gives an empty primaryKey, which asks for a table without a key.
Result<std::vector<std::string>> primaryKeySql(Db& db, std::string_view table, std::string_view column) {
  Rebuild request;
  request.primaryKey = std::string(column);
  return rebuildSql(db, table, request);
}

}  // namespace tovrel::db
