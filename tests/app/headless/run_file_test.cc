// `tovrelkit run FILE` as a caller sees it: what it writes and the exit status for a notebook
// whose cells pass, one whose cell fails (with and without keep-going) and a file that cannot
// be read.
#include "app/headless/run_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

using nlohmann::json;

// Every test gets its own temporary folder. write() puts notebook files there, and run() points
// the config and cache folders into it as well, so a run reads and writes nothing outside the
// test's folder.
class RunFile : public ::testing::Test {
 protected:
  // The text is written in binary mode, so line feeds reach the file as written. The unnamed
  // stream is closed at the end of the statement, before the path is returned and read.
  std::string write(const std::string& name, const std::string& text) {
    std::filesystem::path path = dir_.path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // Holds the exit status from runNotebookFile and everything it wrote, captured from the two
  // string streams that stand in for the terminal.
  struct Outcome {
    int status;
    std::string out;
    std::string err;
  };
  Outcome run(const std::string& path, bool asJson, bool keepGoing) {
    NotebookOptions options;
    options.configDir = dir_.path() / "config";
    options.cacheDir = dir_.path() / "cache";
    std::ostringstream out, err;
    // The braces build the request in the order path, asJson, keepGoing.
    int status = runNotebookFile({path, asJson, keepGoing}, options, out, err);
    return {status, out.str(), err.str()};
  }

  test_support::TempDir dir_;
};

const char* const kPassing = "# Passes\n\n```sql\nSELECT 1 AS one;\n```\n\n```html\n<p>x</p>\n```\n";
const char* const kFailing =
    "```sql\nCREATE TABLE t(x);\n```\n\n```sql\nSELECT * FROM missing;\n```\n\n```sql\nSELECT 2;\n```\n";

TEST_F(RunFile, TheExitStatusSaysWhetherEveryCellEndedOk) {
  std::string passing = write("passing.tovrel", kPassing);
  std::string failing = write("failing.tovrel", kFailing);
  // A folder whose name ends like a notebook file: the path exists but cannot be read as a file.
  std::filesystem::create_directories(dir_.path() / "folder.tovrel");
  struct Case {
    const char* name;
    std::string path;
    bool keepGoing;
    int status;
    // The number of "── cell " headers expected on out. A skipped cell still gets a header, so the
    // failing file gives 3 in both modes, and an unreadable file gives none.
    size_t cellHeaders;
  };
  const Case cases[] = {
      {"every cell ok, the web cell skipped", passing, false, kRunAllOk, 2},
      {"a failing cell", failing, false, kRunCellFailed, 3},
      {"a failing cell, keep going", failing, true, kRunCellFailed, 3},
      {"a missing file", (dir_.path() / "missing.tovrel").string(), false, kRunUnreadable, 0},
      {"a folder", (dir_.path() / "folder.tovrel").string(), false, kRunUnreadable, 0},
  };
  for (const Case& c : cases) {
    Outcome outcome = run(c.path, false, c.keepGoing);
    EXPECT_EQ(outcome.status, c.status) << c.name << "\n" << outcome.out << outcome.err;
    size_t headers = 0;
    // Each search starts one byte after the last hit, so every header is counted once. For
    // example, two headers at offsets 0 and 40 give 2.
    for (size_t at = outcome.out.find("── cell "); at != std::string::npos; at = outcome.out.find("── cell ", at + 1))
      ++headers;
    EXPECT_EQ(headers, c.cellHeaders) << c.name << "\n" << outcome.out;
    // An unreadable file puts a message naming its path on err and writes nothing to out. Any run
    // that reads the file writes nothing to err, even when a cell fails.
    if (c.status == kRunUnreadable) {
      EXPECT_NE(outcome.err.find("cannot read " + c.path), std::string::npos) << c.name << ": " << outcome.err;
      EXPECT_EQ(outcome.out, "") << c.name;
    } else {
      EXPECT_EQ(outcome.err, "") << c.name;
    }
  }
}

TEST_F(RunFile, TextShowsTablesErrorsAndASummary) {
  Outcome passing = run(write("passing.tovrel", kPassing), false, false);
  // The column is 3 wide because of its name "one", so the number 1 is right-aligned as "  1".
  // Only the start of the row count is checked.
  EXPECT_NE(passing.out.find("── cell 1 · sql · line 3\none\n---\n  1\n1 row · "), std::string::npos) << passing.out;
  EXPECT_NE(passing.out.find("── cell 2 · html · line 7 · skipped (needs a browser)\n"), std::string::npos);
  EXPECT_NE(passing.out.find("1 cell ok · 0 failed · 1 skipped\n"), std::string::npos) << passing.out;

  Outcome stopped = run(write("failing.tovrel", kFailing), false, false);
  EXPECT_NE(stopped.out.find("✗ SQL error · line 1 (file line 6): no such table: missing\n"), std::string::npos)
      << stopped.out;
  // Without keep-going, the cell after the failure is not run. It still gets a header, with the
  // reason it was skipped.
  EXPECT_NE(stopped.out.find("── cell 3 · sql · line 9 · skipped (a cell above failed)\n"), std::string::npos);
  EXPECT_NE(stopped.out.find("1 cell ok · 1 failed · 1 skipped\n"), std::string::npos) << stopped.out;

  Outcome kept = run(write("failing.tovrel", kFailing), false, true);
  // With keep-going, the third cell runs after the failure: 2 ok, 1 failed, none skipped.
  EXPECT_NE(kept.out.find("2 cells ok · 1 failed · 0 skipped\n"), std::string::npos) << kept.out;
}

// In JSON mode each cell is one line of out holding one object, so the output is split on line
// feeds and each line is parsed by itself.
TEST_F(RunFile, JsonIsOneObjectPerCellAndLine) {
  Outcome outcome = run(write("failing.tovrel", kFailing), true, false);
  EXPECT_EQ(outcome.status, kRunCellFailed);
  std::istringstream lines(outcome.out);
  std::vector<json> cells;
  // json::parse throws on a line that is not one whole JSON value, which fails the test.
  for (std::string line; std::getline(lines, line);) cells.push_back(json::parse(line));
  ASSERT_EQ(cells.size(), 3u) << outcome.out;
  EXPECT_EQ(cells[0]["status"], "ok");
  EXPECT_EQ(cells[0]["output"]["run"]["results"][0]["verb"], "CREATE");
  EXPECT_EQ(cells[1]["position"], 2);
  EXPECT_EQ(cells[1]["line"], 5);
  EXPECT_EQ(cells[1]["language"], "sql");
  EXPECT_EQ(cells[1]["status"], "error");
  EXPECT_EQ(cells[1]["output"]["run"]["error"]["message"], "no such table: missing");
  EXPECT_EQ(cells[2]["status"], "skipped");
  EXPECT_EQ(cells[2]["reason"], "a cell above failed");
}

}  // namespace
}  // namespace tovrel::app
