// Notebook: the data panel's methods (schema, rows, key checks, rebuild scripts).
#include "app/notebook.h"

namespace tovrel::app {

// Every data-panel method first resolves the state's database with at(id, state), so the panel
// reads the live database, "@empty" or any checkpoint alike. A failed lookup, such as
// kStateUnknown, is returned as is and nothing is read.
Result<std::vector<db::Table>> Notebook::Schema(const std::string& id, const std::string& state) {
  auto database = at(id, state);
  if (!database) return fail(database.error());
  return db::Schema(*database.value());
}

Result<db::Page> Notebook::Browse(const std::string& id, const std::string& state, const std::string& table,
                                  const std::string& orderColumn, bool descending, int64_t offset,
                                  int64_t limit) {
  auto database = at(id, state);
  if (!database) return fail(database.error());
  // Sorting, offset and limit are passed on unchanged; paging is done by db::Browse.
  return db::Browse(*database.value(), table, orderColumn, descending, offset, limit);
}

Result<db::KeyCheck> Notebook::CheckPrimaryKey(const std::string& id, const std::string& state,
                                               const std::string& table, const std::string& column) {
  auto database = at(id, state);
  if (!database) return fail(database.error());
  return db::CheckKey(*database.value(), table, column);
}

// Returns the statements as text for the page to show or run; this method executes none of them.
Result<std::vector<std::string>> Notebook::PrimaryKeySQL(const std::string& id, const std::string& state,
                                                         const std::string& table, const std::string& column) {
  auto database = at(id, state);
  if (!database) return fail(database.error());
  return db::PrimaryKeySQL(*database.value(), table, column);
}

// Like PrimaryKeySQL, this only builds the statements from the state's schema and runs nothing.
Result<std::vector<std::string>> Notebook::RebuildSQL(const std::string& id, const std::string& state,
                                                      const std::string& table, const db::Rebuild& request) {
  auto database = at(id, state);
  if (!database) return fail(database.error());
  return db::RebuildSQL(*database.value(), table, request);
}

}  // namespace tovrel::app
