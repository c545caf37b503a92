// Notebook: the SQL cell methods (runSql, Query, Console).
#include "app/notebook/notebook.h"

namespace tovrel::app {

Result<SqlRun> Notebook::runSql(const std::string& id, const std::string& sql) {
  auto found = session(id);
  if (!found) return fail(found.error());
  db::ExecOutcome outcome = found.value()->live()->exec(sql);
  return SqlRun{std::move(outcome.results), std::move(outcome.error)};
}

Result<QueryRun> Notebook::query(const std::string& id, const std::string& sql, const std::vector<db::Param>& params) {
  auto found = session(id);
  if (!found) return fail(found.error());
  db::QueryOutcome outcome = found.value()->live()->query(sql, params);
  return QueryRun{std::move(outcome.result), std::move(outcome.error)};
}

Result<SqlRun> Notebook::console(const std::string& id, const std::string& state, const std::string& sql) {
  auto found = session(id);
  if (!found) return fail(found.error());
  // A throw-away copy: nothing of a console run reaches the state it started from.
  auto scratch = found.value()->copyOf(state);
  if (!scratch) return fail(scratch.error());
  db::ExecOutcome outcome = scratch.value()->exec(sql);
  (void)scratch.value()->close();
  return SqlRun{std::move(outcome.results), std::move(outcome.error)};
}

}  // namespace tovrel::app
