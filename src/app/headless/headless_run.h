// A notebook run without a window: the document's SQL, CSV, Go and PHP cells run from top to
// bottom in one session of the service, in the steps the front end's Run all takes: a fresh
// session database, then per cell its service call and a checkpoint under the cell's id
// (success or failure), the first failing cell ending the run. HTML, CSS and JavaScript cells
// need a browser page; they are reported as skipped and do not fail the run.
//
// Each listed cell is reported as soon as it is known, in document order, so a caller can
// print while later cells still run. The runner only calls public Notebook methods; it holds
// no lock of its own and runs on the calling thread.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/notebook/notebook.h"
#include "core/document/document.h"

namespace tovrel::app {

// The status texts of a reported cell, as the front end names them.
inline constexpr const char* kStatusOk = "ok";
inline constexpr const char* kStatusError = "error";
inline constexpr const char* kStatusSkipped = "skipped";
// Why a cell was skipped.
inline constexpr const char* kSkippedNeedsBrowser = "needs a browser";
inline constexpr const char* kSkippedAfterFailure = "a cell above failed";

struct CellOutcome {
  size_t cellIndex = 0;  // the cell's index in Document::cells
  int position = 0;      // 1-based among the document's code cells
  int line = 0;          // 1-based line of the cell's opening fence in the file
  std::string language;  // the fence's language word
  std::string status;    // kStatusOk, kStatusError or kStatusSkipped
  std::string reason;    // skipped cells: why; empty otherwise
  // The cell's output record as the front end keeps it ({"type": "sql", "run": ...}, ...), or
  // null for a skipped cell. A service call that failed is {"type": "callError", "method",
  // "message"}.
  nlohmann::json output;
};

struct HeadlessRunOptions {
  std::string sessionId = "run";
  // Run every cell even after one failed (each on the database as the cells above left it).
  bool keepGoing = false;
};

// Runs the document in the notebook's session options.sessionId and reports every code cell
// (embedded library blocks are not cells). Returns whether every cell that ran ended ok.
// The session is closed before the function returns.
bool runDocument(Notebook& notebook, const document::Document& document, const HeadlessRunOptions& options,
                 const std::function<void(const CellOutcome&)>& report);

// The line of each cell's opening fence: 1-based, counting the front matter.
std::vector<int> cellStartLines(const document::Document& document);

}  // namespace tovrel::app
