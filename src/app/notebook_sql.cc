// Notebook: the SQL cell methods (RunSQL, Query, Console).
#include "app/notebook.h"

namespace tovrel::app {

Result<SQLRun> Notebook::RunSQL(const std::string& id, const std::string& sql) {
  auto found = session(id);
  if (!found) return fail(found.error());
  // Runs on the live database, so the changes persist for later cells. SQL errors travel in
  // SQLRun.error; only a failed session lookup fails the call.
  db::ExecOutcome outcome = found.value()->live()->Exec(sql);
  return SQLRun{std::move(outcome.results), std::move(outcome.error)};
}

Result<QueryRun> Notebook::Query(const std::string& id, const std::string& sql,
                                 const std::vector<db::Param>& params) {
  auto found = session(id);
  if (!found) return fail(found.error());
  // The parameters are passed with the SQL to the database's Query; it runs on the live database,
  // like RunSQL.
  db::QueryOutcome outcome = found.value()->live()->Query(sql, params);
  return QueryRun{std::move(outcome.result), std::move(outcome.error)};
}

Result<SQLRun> Notebook::Console(const std::string& id, const std::string& state, const std::string& sql) {
  auto found = session(id);
  if (!found) return fail(found.error());
  // For "" or "@live" this takes a fresh image of the live database, otherwise the stored
  // checkpoint or the empty image.
  auto image = found.value()->snapshotOf(state);
  if (!image) return fail(image.error());
  // A throw-away copy: nothing of a console run reaches the state it started from.
  auto scratch = db::DB::FromSnapshot(*image.value(), options_.databaseOptions);
  if (!scratch) return fail(scratch.error());
  db::ExecOutcome outcome = scratch.value()->Exec(sql);
  (void)scratch.value()->Close();
  return SQLRun{std::move(outcome.results), std::move(outcome.error)};
}

}  // namespace tovrel::app
