/*
 * Reads the notebook file, parses it and runs it headless through runDocument, writing each
 * reported cell to out the moment it arrives, as text or as one JSON line. A small tally counts
 * every outcome as ok, failed or skipped for the closing summary. A file that cannot be read
 * returns before any Notebook is built.
 */
#include "app/headless/run_file.h"

#include "app/headless/cell_report.h"
#include "app/headless/headless_run.h"
#include "core/document/document.h"
#include "core/files/file_io.h"

namespace tovrel::app {

int runNotebookFile(const RunFileRequest& request, NotebookOptions options, std::ostream& out, std::ostream& err) {
  Result<std::string> text = files::readWholeFile(request.path);
  if (!text) {
    err << "tovrelkit run: cannot read " << request.path << ": " << text.error() << "\n";
    return kRunUnreadable;
  }
  document::Document document = document::parse(*text);

  Notebook notebook(std::move(options));
  HeadlessRunOptions runOptions;
  runOptions.keepGoing = request.keepGoing;
  int ok = 0, failed = 0, skipped = 0;
  bool allOk = runDocument(notebook, document, runOptions, [&](const CellOutcome& outcome) {
    (outcome.status == kStatusOk ? ok : outcome.status == kStatusError ? failed : skipped) += 1;
    if (request.json) {
      out << cellReportJson(outcome);
    } else {
      // The cell's body lets the text report count an SQL error's line within the cell; the extra
      // "\n" leaves a blank line between cells.
      out << cellReportText(outcome, document.cells[outcome.cellIndex].body) << "\n";
    }
    out.flush();
  });
  // JSON mode writes no summary, so every line of out stays one JSON object.
  if (!request.json) out << summaryText(ok, failed, skipped);
  out.flush();
  return allOk ? kRunAllOk : kRunCellFailed;
}

}  // namespace tovrel::app
