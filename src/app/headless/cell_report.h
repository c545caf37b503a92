// How a headless run shows each cell: as text for a person at a terminal (English, the words
// of the notebook window's outputs) or as one JSON object per line for a program.
#pragma once

#include <string>
#include <string_view>

#include "app/headless/headless_run.h"

namespace tovrel::app {

// What a PHP cell reports when the PHP runtime is not installed: the window's words, and where
// the window offers the download.
inline constexpr const char* kPhpNotInstalledText =
    "PHP cells need the PHP runtime – a one-time download. Install it in TovrelKit: Settings → PHP… → "
    "Download PHP.";

// The text of one cell: a header line with its position, language and fence line (and why it
// was skipped), then its output: result tables aligned under their column names with the meta
// line below, what statements without rows did, Go and PHP output as printed, and the error
// that stopped the cell with its line (in the cell and in the file). Every line ends in "\n".
// body is the cell's code: an SQL error's line is counted in it.
std::string cellReportText(const CellOutcome& outcome, std::string_view body);

// One JSON object on one line (ending in "\n"): position, line, language, status, reason (for
// skipped cells) and output (the record as the front end keeps it; absent for skipped cells).
std::string cellReportJson(const CellOutcome& outcome);

// The closing line of a text report: how many cells ended ok, failed and were skipped.
std::string summaryText(int ok, int failed, int skipped);

// A run time in milliseconds as the window shows it: one fraction digit below 10 ms, none from
// 10 ms on ("0.4 ms", "12 ms").
std::string millisText(double millis);

// A count with thousands separated by commas ("10,000").
std::string countText(int64_t count);

}  // namespace tovrel::app
