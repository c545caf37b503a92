// Notebook: the data panel's methods (schema, rows, key checks, rebuild scripts).
#include "app/notebook/notebook.h"

namespace tovrel::app {

// Each method here resolves the document and state through at first and passes at's error on
// unchanged, so an unknown session or state never reaches the db functions.
Result<std::vector<db::Table>> Notebook::schema(const std::string& id, const std::string& state) {
  auto database = at(id, state);
  if (!database) return fail(database.error());
  return db::schema(*database.value());
}

// The order column, the direction and the offset and limit window go to db::browse unchanged;
// paging is done there.
Result<db::Page> Notebook::browse(const std::string& id, const std::string& state, const std::string& table,
                                  const std::string& orderColumn, bool descending, int64_t offset, int64_t limit) {
  auto database = at(id, state);
  if (!database) return fail(database.error());
  return db::browse(*database.value(), table, orderColumn, descending, offset, limit);
}

// The key test runs on the database of the chosen state, which may be the live one or one opened
// from a checkpoint.
Result<db::KeyCheck> Notebook::checkPrimaryKey(const std::string& id, const std::string& state,
                                               const std::string& table, const std::string& column) {
  auto database = at(id, state);
  if (!database) return fail(database.error());
  return db::checkKey(*database.value(), table, column);
}

// The statements come back as texts and are not run here; the caller decides where they run.
Result<std::vector<std::string>> Notebook::primaryKeySql(const std::string& id, const std::string& state,
                                                         const std::string& table, const std::string& column) {
  auto database = at(id, state);
  if (!database) return fail(database.error());
  return db::primaryKeySql(*database.value(), table, column);
}

// As with primaryKeySql, the rebuild request only yields statement texts for the chosen state.
Result<std::vector<std::string>> Notebook::rebuildSql(const std::string& id, const std::string& state,
                                                      const std::string& table, const db::Rebuild& request) {
  auto database = at(id, state);
  if (!database) return fail(database.error());
  return db::rebuildSql(*database.value(), table, request);
}

}  // namespace tovrel::app
