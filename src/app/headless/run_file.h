// `tovrelkit run FILE`: reads a notebook file, runs it without a window (headless_run.h) and
// writes each cell's outcome to out as it finishes: text for a person, or one JSON object per
// line. The exit status says how it went:
//   0  every cell that ran ended ok (web cells are skipped and do not count)
//   1  a cell failed: the run stopped there, or went on to the end with keepGoing
//   2  the file could not be read (the reason goes to err)
#pragma once

#include <ostream>
#include <string>

#include "app/notebook/notebook.h"

namespace tovrel::app {

inline constexpr int kRunAllOk = 0;
inline constexpr int kRunCellFailed = 1;
inline constexpr int kRunUnreadable = 2;

struct RunFileRequest {
  std::string path;
  bool json = false;
  bool keepGoing = false;
};

// Runs the file in a Notebook made with options (no shell attached: nothing here opens a
// dialog, a window or a port). Embedded library blocks are left alone: JavaScript cells do not
// run, so their libraries are neither needed nor stored in the cache.
int runNotebookFile(const RunFileRequest& request, NotebookOptions options, std::ostream& out, std::ostream& err);

}  // namespace tovrel::app
