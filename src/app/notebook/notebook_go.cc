// Notebook: the Go cell methods (runGo, formatGo).
#include <utility>

#include "app/notebook/go_run.h"
#include "app/notebook/notebook.h"

namespace tovrel::app {

void to_json(nlohmann::json& out, const GoRun& run) {
  out = nlohmann::json{{"logs", nlohmann::json::array()}, {"error", nullptr}, {"warnings", nlohmann::json::array()}};
  for (const auto& entry : run.logs) out["logs"].push_back(entry);
  if (run.error) out["error"] = *run.error;
  for (const auto& diag : run.warnings) out["warnings"].push_back(diag);
}

void to_json(nlohmann::json& out, const FormatResult& result) {
  out = nlohmann::json{{"code", result.code}, {"error", result.error}};
}

namespace {

// An argument of a cell's database request as a statement parameter. Lists and objects are
// kept as unsupported values, so the statement fails with the engine's message.
db::Param paramOf(const nlohmann::json& arg) {
  switch (arg.type()) {
    case nlohmann::json::value_t::boolean: return arg.get<bool>();
    case nlohmann::json::value_t::number_integer: return arg.get<int64_t>();
    case nlohmann::json::value_t::number_unsigned: return static_cast<double>(arg.get<uint64_t>());
    case nlohmann::json::value_t::number_float: return arg.get<double>();
    case nlohmann::json::value_t::string: return arg.get<std::string>();
    case nlohmann::json::value_t::array: return db::Unsupported{"list"};
    case nlohmann::json::value_t::object: return db::Unsupported{"object"};
    default: return nullptr;
  }
}

// Runs a cell's request as one query on the session's live database (fetched per request:
// a reset may have replaced it).
gocell::DbHandler databaseOf(std::shared_ptr<Session> session) {
  return [session = std::move(session)](const std::string& sql,
                                        const std::vector<nlohmann::json>& args) -> Result<gocell::DbResult> {
    std::vector<db::Param> params;
    params.reserve(args.size());
    for (const auto& arg : args) params.push_back(paramOf(arg));
    db::QueryOutcome outcome = session->live()->query(sql, params);
    if (outcome.error) return fail(outcome.error->message.empty() ? outcome.error->code : outcome.error->message);
    gocell::DbResult result;
    result.columns = std::move(outcome.result.columns);
    result.hasRows = outcome.result.hasRows;
    result.changes = outcome.result.changes;
    result.lastInsertId = outcome.result.lastInsertId;
    result.rows.reserve(outcome.result.rows.size());
    for (const auto& row : outcome.result.rows) {
      std::vector<nlohmann::json> values;
      values.reserve(row.size());
      for (const auto& value : row) values.emplace_back(value);
      result.rows.push_back(std::move(values));
    }
    return result;
  };
}

}  // namespace

gocell::ToolsClient& Notebook::goTools() {
  std::call_once(goToolsOnce_, [this] {
    std::string unavailable;
    std::vector<std::string> command = helperCommand(options_, "gotools", unavailable);
    goTools_ = std::make_unique<gocell::ToolsClient>(std::move(command), std::move(unavailable));
  });
  return *goTools_;
}

Result<GoRun> Notebook::runGo(const std::string& id, const std::string& cellId, const std::string& code) {
  auto found = session(id);
  if (!found) return fail(found.error());
  std::shared_ptr<Session> current = std::move(found).value();
  std::vector<gocell::Source> cells = current->recordGoCell(cellId, code);

  // Without the checker (no helper, it died, it took too long) the cell runs without
  // diagnostics.
  std::vector<gocell::Diag> diags;
  if (auto checked = goTools().check(cells)) diags = std::move(checked).value();

  gocell::EvalResult evaluated = current->goHost().eval(cellId, code, databaseOf(current));

  std::vector<gocell::Diag> soft, hard;
  for (auto& diag : diags) (diag.soft ? soft : hard).push_back(std::move(diag));
  GoRun run{std::move(evaluated.logs), std::move(evaluated.error), std::move(soft)};
  if (run.error) {
    // The type checker's words and position are preferred to the interpreter's.
    if (run.error->kind == "compile" && !hard.empty())
      run.error = gocell::Error{"compile", hard.front().message, hard.front().line, hard.front().column};
  } else {
    // Code that the interpreter ran although the checker refuses it is reported, not failed.
    for (auto& diag : hard) run.warnings.push_back(std::move(diag));
  }
  return run;
}

FormatResult Notebook::formatGo(const std::string& code) {
  gocell::Formatted formatted = goTools().format(code);
  return FormatResult{std::move(formatted.code), std::move(formatted.error)};
}

}  // namespace tovrel::app
