#include "app/headless/headless_run.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/db/csv_info.h"

namespace tovrel::app {

namespace {

// What one cell's step gave: its output record and whether it succeeded.
struct Step {
  nlohmann::json output;
  bool succeeded = false;
};

nlohmann::json callError(const std::string& method, const std::string& message) {
  return nlohmann::json{{"type", "callError"}, {"method", method}, {"message", message}};
}

bool isWebLanguage(const std::string& lang) { return lang == "html" || lang == "css" || lang == "js"; }

bool isRunLanguage(const std::string& lang) { return lang == "sql" || lang == "csv" || lang == "go" || lang == "php"; }

// The service call of one cell and the output record the front end builds from its answer.
Step runStep(Notebook& notebook, const std::string& session, const std::string& cellId, const document::Cell& cell) {
  if (cell.lang == "sql") {
    auto run = notebook.runSql(session, cell.body);
    if (!run) return {callError("RunSQL", run.error()), false};
    return {nlohmann::json{{"type", "sql"}, {"run", run.value()}}, !run->error};
  }
  if (cell.lang == "csv") {
    auto run = notebook.runCsv(session, cell.info, cell.body);
    if (!run) return {callError("RunCSV", run.error()), false};
    return {nlohmann::json{{"type", "csv"}, {"run", run.value()}}, !run->error};
  }
  if (cell.lang == "go") {
    auto run = notebook.runGo(session, cellId, cell.body);
    if (!run) return {callError("RunGo", run.error()), false};
    nlohmann::json output{{"type", "go"}, {"logs", run->logs}, {"warnings", run->warnings}};
    if (run->error) output["error"] = *run->error;
    return {std::move(output), !run->error};
  }
  // PHP. Output meant for the page (output=html) is kept as text: there is no page here.
  auto run = notebook.runPhp(session, cell.body);
  if (!run) return {callError("RunPHP", run.error()), false};
  auto info = db::parseInfo(cell.info);
  auto outputChoice = info.find("output");
  bool html = outputChoice != info.end() && outputChoice->second == "html";
  nlohmann::json output{{"type", "php"}, {"output", run->output}, {"html", html}, {"notInstalled", run->notInstalled}};
  if (run->error) output["error"] = *run->error;
  return {std::move(output), !run->notInstalled && !run->error};
}

int countLines(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

std::vector<int> cellStartLines(const document::Document& document) {
  std::vector<int> lines;
  lines.reserve(document.cells.size());
  int line = 1 + countLines(document.frontMatter);
  for (const document::Cell& cell : document.cells) {
    const std::string raw = cell.raw();
    // The opening fence is the first line of a code cell's raw text that holds a fence marker;
    // lines the parser kept before it are counted.
    int fence = line;
    if (cell.kind == document::Kind::kCode) {
      size_t at = 0;
      while (at < raw.size()) {
        size_t end = raw.find('\n', at);
        std::string_view row(raw.data() + at, (end == std::string::npos ? raw.size() : end) - at);
        if (row.find("```") != std::string_view::npos || row.find("~~~") != std::string_view::npos) break;
        ++fence;
        if (end == std::string::npos) break;
        at = end + 1;
      }
    }
    lines.push_back(fence);
    line += countLines(raw);
  }
  return lines;
}

bool runDocument(Notebook& notebook, const document::Document& document, const HeadlessRunOptions& options,
                 const std::function<void(const CellOutcome&)>& report) {
  const std::string& session = options.sessionId;
  std::vector<int> lines = cellStartLines(document);
  // The preparation of Run all: an empty session database. Should it fail, every cell that
  // would run fails with it (the front end shows the failure on the first cell and stops).
  std::optional<std::string> prepareError;
  if (auto reset = notebook.reset(session); !reset) prepareError = reset.error();

  bool allOk = true;
  bool stopped = false;
  int position = 0;
  for (size_t index = 0; index < document.cells.size(); ++index) {
    const document::Cell& cell = document.cells[index];
    if (cell.kind != document::Kind::kCode) continue;
    if (!isWebLanguage(cell.lang) && !isRunLanguage(cell.lang)) continue;  // embedded library blocks
    CellOutcome outcome;
    outcome.cellIndex = index;
    outcome.position = ++position;
    outcome.line = lines[index];
    outcome.language = cell.lang;
    if (isWebLanguage(cell.lang)) {
      outcome.status = kStatusSkipped;
      outcome.reason = kSkippedNeedsBrowser;
    } else if (stopped) {
      outcome.status = kStatusSkipped;
      outcome.reason = kSkippedAfterFailure;
    } else {
      Step step;
      if (prepareError) {
        step = {callError("Reset", *prepareError), false};
      } else {
        // Cell ids are unique within the run, as the front end's are within a page.
        std::string cellId = "c" + std::to_string(outcome.position);
        step = runStep(notebook, session, cellId, cell);
        // Kept for every cell, success or failure, as Run all does.
        if (auto kept = notebook.checkpoint(session, cellId); !kept && step.output.value("type", "") != "callError") {
          step = {callError("Checkpoint", kept.error()), false};
        }
      }
      outcome.status = step.succeeded ? kStatusOk : kStatusError;
      outcome.output = std::move(step.output);
      if (!step.succeeded) {
        allOk = false;
        stopped = !options.keepGoing || prepareError.has_value();
      }
    }
    report(outcome);
  }
  notebook.closeSession(session);
  return allOk;
}

}  // namespace tovrel::app
