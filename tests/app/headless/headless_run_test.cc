// The headless run: the document's cells run in one session in Run all's steps (a checkpoint
// under each cell's id, the first failure stopping the run), web cells listed as skipped, and
// Go and PHP cells through the real helper.
#include "app/headless/headless_run.h"

#include <gtest/gtest.h>

#include "test_support/go_helper.h"
#include "test_support/php_standin.h"
#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

using nlohmann::json;

// What the run reported, with the checkpoints that existed when each cell was reported.
struct Reported {
  CellOutcome outcome;
  bool ownCheckpoint = false;  // a checkpoint is stored under this cell's id
};

// Each test gets its own temp dir holding the notebook's config and cache directories.
class HeadlessRun : public ::testing::Test {
 protected:
  // With withHelper, both the Go helper and the Go worker command point at the test's built
  // helper, and the worker starts with the argument gocell-worker. Without it, no Go path is set.
  NotebookOptions options(bool withHelper = false) {
    NotebookOptions options;
    options.configDir = dir_.path() / "config";
    options.cacheDir = dir_.path() / "cache";
    if (withHelper) {
      std::string helper = test_support::GoHelper();
      options.goHelperPath = helper;
      options.goWorkerCommand = {helper, "gocell-worker"};
    }
    return options;
  }

  // Runs the text through runDocument and records each outcome as it is reported. allOk, when
  // given, receives runDocument's result.
  std::vector<Reported> run(Notebook& notebook, const std::string& text, bool keepGoing, bool* allOk = nullptr) {
    std::vector<Reported> reported;
    HeadlessRunOptions runOptions;
    runOptions.keepGoing = keepGoing;
    bool ok = runDocument(notebook, document::parse(text), runOptions, [&](const CellOutcome& outcome) {
      // Checkpoints are looked up in the run's session under "c" plus the position, so the third
      // cell's is "c3". Skipped cells are not looked up at all, so their ownCheckpoint stays
      // false.
      std::string cellId = "c" + std::to_string(outcome.position);
      bool kept = outcome.status != kStatusSkipped && notebook.restoreState(runOptions.sessionId, cellId).ok();
      // Restoring the cell's own checkpoint leaves the database as the cell left it.
      reported.push_back({outcome, kept});
    });
    if (allOk) *allOk = ok;
    return reported;
  }

  test_support::TempDir dir_;
};

const char* const kDocument =
    "---\ntitle: t\n---\n"
    "# Shop\n\n"
    "```sql\nCREATE TABLE t(x INTEGER);\nINSERT INTO t VALUES (1), (2);\n```\n\n"
    "```html\n<p>hello</p>\n```\n\n"
    "```csv table=people pk=id\nid,name\n1,Ada\n2,Bob\n```\n\n"
    "```sql\nINSERT INTO t VALUES (3);\nSELECT nope FROM t;\n```\n\n"
    "```js\nconsole.log(1)\n```\n\n"
    "```sql\nSELECT count(*) AS n FROM t;\n```\n";

TEST_F(HeadlessRun, RunsTheCellsInOrderAndStopsAtTheFirstFailureAsRunAllDoes) {
  Notebook notebook(options());
  bool allOk = true;
  std::vector<Reported> reported = run(notebook, kDocument, false, &allOk);
  EXPECT_FALSE(allOk);

  struct Expected {
    const char* language;
    int line;
    const char* status;
    const char* reason;
    bool checkpoint;
  };
  // html and js cells are skipped as needing a browser even after the failure, while the later SQL
  // cell is skipped because of the failure. The failing cell still gets its checkpoint.
  const Expected expected[] = {
      {"sql", 6, kStatusOk, "", true},
      {"html", 11, kStatusSkipped, kSkippedNeedsBrowser, false},
      {"csv", 15, kStatusOk, "", true},
      {"sql", 21, kStatusError, "", true},
      {"js", 26, kStatusSkipped, kSkippedNeedsBrowser, false},
      {"sql", 30, kStatusSkipped, kSkippedAfterFailure, false},
  };
  ASSERT_EQ(reported.size(), std::size(expected));
  for (size_t i = 0; i < reported.size(); ++i) {
    const CellOutcome& outcome = reported[i].outcome;
    SCOPED_TRACE("cell " + std::to_string(i + 1));
    EXPECT_EQ(outcome.position, static_cast<int>(i + 1));
    EXPECT_EQ(outcome.language, expected[i].language);
    EXPECT_EQ(outcome.line, expected[i].line);
    EXPECT_EQ(outcome.status, expected[i].status);
    EXPECT_EQ(outcome.reason, expected[i].reason);
    EXPECT_EQ(reported[i].ownCheckpoint, expected[i].checkpoint);
    if (outcome.status == kStatusSkipped) {
      EXPECT_TRUE(outcome.output.is_null());
    }
  }
  // The outputs are the records the front end keeps: the service's answer under "run".
  EXPECT_EQ(reported[0].outcome.output["type"], "sql");
  // A changes value of 2 belongs to the INSERT of two rows, the first cell's second result.
  EXPECT_EQ(reported[0].outcome.output["run"]["results"][1]["changes"], 2);
  EXPECT_EQ(reported[2].outcome.output["run"]["result"]["primaryKey"], "id");
  const json& failed = reported[3].outcome.output["run"];
  EXPECT_EQ(failed["error"]["code"], "sql");
  EXPECT_EQ(failed["error"]["message"], "no such column: nope");
  EXPECT_EQ(failed["results"].size(), 1u);  // the INSERT before the failing statement
}

// The last cell counts 3 rows: 1 and 2 from the first cell plus the 3 the failing cell inserted
// before its error.
TEST_F(HeadlessRun, KeepGoingRunsEveryCellOnTheDatabaseTheCellsAboveLeft) {
  Notebook notebook(options());
  bool allOk = true;
  std::vector<Reported> reported = run(notebook, kDocument, true, &allOk);
  EXPECT_FALSE(allOk);
  ASSERT_EQ(reported.size(), 6u);
  EXPECT_EQ(reported[3].outcome.status, kStatusError);
  const CellOutcome& last = reported[5].outcome;
  EXPECT_EQ(last.status, kStatusOk);
  // The failing cell's INSERT stays, as it stays in the live database after Run all.
  EXPECT_EQ(last.output["run"]["results"][0]["rows"], json::parse("[[3]]"));
}

TEST_F(HeadlessRun, ADocumentWithoutFailuresIsOkAndItsSessionIsClosedAfterwards) {
  Notebook notebook(options());
  bool allOk = false;
  std::vector<Reported> reported =
      run(notebook, "text only\n\n```css\np{}\n```\n\n```sql\nSELECT 1;\n```\n", false, &allOk);
  EXPECT_TRUE(allOk);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[1].outcome.status, kStatusOk);
  // A session that exists would still hold the checkpoint; a new one has none.
  Result<void> restored = notebook.restoreState("run", "c2");
  ASSERT_FALSE(restored.ok());
  EXPECT_EQ(restored.error(), kStateUnknown);

  // A text without cells reports nothing and counts as ok.
  std::vector<Reported> none = run(notebook, "no cells at all\n", false, &allOk);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(allOk);
}

// The session "run" gets a left_over table first. The cell creating the same table succeeds only
// because the run starts from an empty database.
TEST_F(HeadlessRun, EachRunStartsFromAnEmptyDatabase) {
  Notebook notebook(options());
  (void)notebook.runSql("run", "CREATE TABLE left_over(x)");
  std::vector<Reported> reported = run(notebook, "```sql\nCREATE TABLE left_over(x);\n```\n", false);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].outcome.status, kStatusOk);
}

// The tovrelkit-lib block after the embedded marker is library data, not a cell, so only the SQL
// cell is reported.
TEST_F(HeadlessRun, EmbeddedLibraryBlocksAreNoCells) {
  Notebook notebook(options());
  std::string text =
      "```sql\nSELECT 1;\n```\n\n<!-- tovrelkit:embedded -->\n```tovrelkit-lib key=a@1.0.0 sha=00\nH4sI\n```\n";
  std::vector<Reported> reported = run(notebook, text, false);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].outcome.language, "sql");
}

// The first Go cell reads the table the SQL cell made in the same session, so 41 + 1 prints
// "answer 42". Indexing an empty slice at 3 panics, so the third cell fails with kind panic.
TEST_F(HeadlessRun, GoCellsShareTheSessionDatabaseAndReportTheirErrors) {
  Notebook notebook(options(true));
  std::string text =
      "```sql\nCREATE TABLE t(x); INSERT INTO t VALUES (41);\n```\n\n"
      "```go\nimport (\n\t\"fmt\"\n\t\"tovrel\"\n)\nrows, _ := tovrel.Query(\"SELECT x + 1 AS y FROM t\")\nfmt.Println(\"answer\", rows[0][\"y\"])\n```\n\n"
      "```go\nimport \"fmt\"\nvar s []int\nfmt.Println(s[3])\n```\n";
  bool allOk = true;
  std::vector<Reported> reported = run(notebook, text, false, &allOk);
  EXPECT_FALSE(allOk);
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_EQ(reported[1].outcome.status, kStatusOk) << reported[1].outcome.output.dump();
  EXPECT_EQ(reported[1].outcome.output["logs"][0]["args"][0]["v"], "answer 42");
  EXPECT_EQ(reported[2].outcome.status, kStatusError);
  EXPECT_EQ(reported[2].outcome.output["error"]["kind"], "panic");
}

// The first notebook finds no PHP runtime in its cache and reports notInstalled. Once the runtime
// is placed under cache/php, a new notebook runs the cell, and output=html in the fence sets html
// to true.
TEST_F(HeadlessRun, APhpCellWithoutTheRuntimeFailsAndWithItRuns) {
  std::string text = "```php\necho 1;\n```\n";
  {
    Notebook notebook(options(true));
    std::vector<Reported> reported = run(notebook, text, false);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].outcome.status, kStatusError);
    EXPECT_EQ(reported[0].outcome.output["notInstalled"], true);
  }
  test_support::InstallPhpStandIn(dir_.path() / "cache" / "php");
  Notebook notebook(options(true));
  std::vector<Reported> reported = run(notebook, "```php output=html\necho 1;\n```\n", false);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].outcome.status, kStatusOk) << reported[0].outcome.output.dump();
  EXPECT_EQ(reported[0].outcome.output,
            (json{{"type", "php"}, {"output", "1"}, {"html", true}, {"notInstalled", false}}));
}

}  // namespace
}  // namespace tovrel::app
