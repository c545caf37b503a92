// Go cells through the service (runGo, formatGo), with the real helper's worker and checker.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/binding/method_table.h"
#include "app/notebook/notebook.h"
#include "test_support/go_helper.h"
#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

using nlohmann::json;

// The worker is always the real helper. toolsHelper replaces only the checking and formatting
// helper, which lets a test name a helper that is missing.
NotebookOptions goOptions(const test_support::TempDir& dir, const std::string& toolsHelper = {}) {
  NotebookOptions options;
  options.configDir = dir.path() / "config";
  options.cacheDir = dir.path() / "cache";
  std::string helper = test_support::GoHelper();
  options.goWorkerCommand = {helper, "gocell-worker"};
  options.goHelperPath = toolsHelper.empty() ? helper : toolsHelper;
  return options;
}

class GoCells : public ::testing::Test {
 protected:
  GoCells() : notebook_(goOptions(dir_)), table_(notebook_) {}
  ~GoCells() override { notebook_.serviceShutdown(); }

  // runGo through the method table, as the front end calls it.
  json run(const std::string& cellId, const std::string& code, const std::string& session = "d1") {
    // Three strings in braces make a JSON array: session, cell id, code.
    Answer answer = table_.call("RunGo", json{session, cellId, code});
    EXPECT_EQ(answer.kind, Answer::Kind::Result) << answer.error;
    return json::parse(answer.resultJson);
  }
  json call(const std::string& method, json args) {
    Answer answer = table_.call(method, args);
    EXPECT_EQ(answer.kind, Answer::Kind::Result) << method << ": " << answer.error;
    return json::parse(answer.resultJson);
  }
  // The Go cell sources the session keeps, in the order they ran.
  std::vector<gocell::Source> cells(const std::string& session = "d1") {
    return notebook_.session(session).value()->goCells();
  }

  test_support::TempDir dir_;
  Notebook notebook_;
  MethodTable table_;
};

// How one printed text appears in the logs: level "log", with one string argument holding the text
// without its final line feed.
json printed(const std::string& text) {
  return json{{"level", "log"}, {"args", json::array({json{{"t", "prim"}, {"v", text}, {"kind", "string"}}})}};
}

TEST_F(GoCells, ARunAnswersLogsErrorAndWarnings) {
  json ran = run("c1", "import \"fmt\"\nfmt.Println(\"hello\")");
  EXPECT_EQ(ran, (json{{"logs", json::array({printed("hello")})}, {"error", nullptr}, {"warnings", json::array()}}));
  json failed = run("c2", "panic(\"no\")");
  // Line and column count from 1 and point at the panic call.
  EXPECT_EQ(failed["error"], (json{{"kind", "panic"}, {"message", "no"}, {"line", 1}, {"column", 1}}));
  EXPECT_EQ(failed["warnings"], json::array());
}

TEST_F(GoCells, RunningAnEarlierCellAgainCutsTheListAfterIt) {
  run("A", "a := 1\n_ = a");
  run("B", "b := 2\n_ = b");
  run("C", "c := 3\n_ = c");
  EXPECT_EQ(cells(),
            (std::vector<gocell::Source>{{"A", "a := 1\n_ = a"}, {"B", "b := 2\n_ = b"}, {"C", "c := 3\n_ = c"}}));
  // Running A again drops B and C and keeps A's new code, so the list holds A alone.
  run("A", "a := 10\n_ = a");
  EXPECT_EQ(cells(), (std::vector<gocell::Source>{{"A", "a := 10\n_ = a"}}));
  EXPECT_TRUE(cells("other").empty());  // per session
}

TEST_F(GoCells, TheCheckerDecidesCompileErrorsAndWarnings) {
  struct Case {
    const char* name;
    std::string code;
    json error;
    json warnings;
  };
  const Case cases[] = {
      {"rejected by both: the checker's words and position", "a := 1\nvar b string = 5\n_ = a",
       json{{"kind", "compile"},
            {"message", "cannot use 5 (untyped int constant) as string value in variable declaration"},
            {"line", 2},
            {"column", 16}},
       json::array()},
      {"run although the checker refuses it: a hard warning", "func g() int {\n\tprintln(3)\n}\ng()", nullptr,
       json::array({json{{"line", 3}, {"column", 1}, {"message", "missing return"}, {"soft", false}}})},
      {"a soft diagnostic", "func f() {\n\tv := 1\n}\nf()", nullptr,
       json::array({json{{"line", 2}, {"column", 2}, {"message", "declared and not used: v"}, {"soft", true}}})},
      {"a panic keeps its error and drops hard diagnostics", "func g() int {\n\tprintln(3)\n}\npanic(\"stop\")",
       json{{"kind", "panic"}, {"message", "stop"}, {"line", 4}, {"column", 1}}, json::array()},
      {"the interpreter crashing while it compiles is a compile error: the checker's words",
       "var m map[[]int]int\nprintln(m == nil)",
       json{{"kind", "compile"}, {"message", "invalid map key type []int"}, {"line", 1}, {"column", 11}},
       json::array()},
  };
  int n = 0;
  for (const auto& c : cases) {
    json ran = run("cell" + std::to_string(n++), c.code);
    EXPECT_EQ(ran["error"], c.error) << c.name;
    EXPECT_EQ(ran["warnings"], c.warnings) << c.name;
  }
}

TEST_F(GoCells, CellsReachTheSessionDatabase) {
  // The table is made by SQL in session d1, and the Go cell below in the same session uses it.
  call("RunSQL", {"d1", "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, score REAL)"});
  json ran =
      run("c1",
          "import (\n\t\"fmt\"\n\t\"tovrel\"\n)\n"
          "n, err := tovrel.Exec(\"INSERT INTO t(name, score) VALUES (?, ?), (?, ?)\", \"ann\", 1.5, \"bob\", 2)\n"
          "fmt.Println(n, err)\n"
          "rows, err := tovrel.Query(\"SELECT name, score FROM t ORDER BY id\")\n"
          "fmt.Println(len(rows), rows[0][\"name\"], rows[1][\"score\"], err)\n"
          "tovrel.Display(rows)\n"
          "_, err = tovrel.Query(\"SELECT * FROM nowhere\")\n"
          "fmt.Println(err)\n");
  ASSERT_TRUE(ran["error"].is_null()) << ran.dump();
  ASSERT_EQ(ran["logs"].size(), 3u) << ran.dump();
  // The two Println calls arrive in one log entry, joined by a line feed. Exec reports 2 rows
  // inserted, the query finds 2 rows, and bob's score prints as 2.
  EXPECT_EQ(ran["logs"][0], printed("2 <nil>\n2 ann 2 <nil>"));
  // Display adds its own log entry, a table. Bob's score was stored in a REAL column and comes
  // back as 2.0.
  EXPECT_EQ(ran["logs"][1]["args"][0],
            json::parse(R"({"t": "table", "columns": ["name", "score"], "rows": [["ann", 1.5], ["bob", 2.0]]})"));
  // A failing query is not a cell error; its error value prints as SQLite's message.
  EXPECT_EQ(ran["logs"][2], printed("no such table: nowhere"));

  // The standard handle: rows scanned one by one, and a transaction rolled back.
  json handle =
      run("c2",
          "db := tovrel.DB()\n"
          "fmt.Println(db == tovrel.DB())\n"
          "r, _ := db.Query(\"SELECT id, name FROM t WHERE score > ?\", 1.6)\n"
          "for r.Next() {\n\tvar id int64\n\tvar name string\n\tr.Scan(&id, &name)\n\tfmt.Println(id, name)\n}\n"
          "tx, err := db.Begin()\n"
          "_, err = tx.Exec(\"DELETE FROM t\")\n"
          "fmt.Println(err, tx.Rollback())\n");
  ASSERT_TRUE(handle["error"].is_null()) << handle.dump();
  // Only bob has a score above 1.6, and his id is 2. The DELETE and the Rollback both answer nil.
  EXPECT_EQ(handle["logs"], json::array({printed("true\n2 bob\n<nil> <nil>")}));
  json count = call("Query", {"d1", "SELECT count(*) FROM t", json::array()});
  // The rollback kept both rows.
  EXPECT_EQ(count["result"]["rows"][0][0], 2);
}

TEST_F(GoCells, ResetForgetsTheCellsAndTheWorker) {
  run("c1", "x := 5\n_ = x");
  // Reset clears the session's Go cells, so x is gone from the cells that follow.
  call("Reset", {"d1"});
  EXPECT_TRUE(cells().empty());
  json after = run("c2", "println(x)");
  EXPECT_EQ(after["error"]["kind"], "compile");
  EXPECT_EQ(after["error"]["message"], "undefined: x");
  // A cell that fails to compile is still kept in the list.
  EXPECT_EQ(cells(), (std::vector<gocell::Source>{{"c2", "println(x)"}}));
}

// Run all during a run resets the session: a cell stuck in a loop ends then, not at its time
// limit, and the session runs the next cell in a fresh worker.
TEST_F(GoCells, ResetEndsACellStuckInALoop) {
  json stuck;
  // The cell runs on a thread of its own, because run blocks until the cell ends. stuck is read
  // only after join.
  std::thread running(
      [&] { stuck = run("c1", "import \"tovrel\"\ntovrel.Exec(\"CREATE TABLE started(x)\")\nfor {\n}"); });
  // The cell has begun its loop once its table is there.
  for (;;) {
    // Polls every 10 ms until the cell's table exists in the session database, which means the
    // cell has reached its endless loop.
    json found = call("Query", {"d1", "SELECT count(*) FROM sqlite_schema WHERE name = 'started'", json::array()});
    if (found["result"]["rows"][0][0] == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  call("Reset", {"d1"});
  running.join();
  // The stuck cell ends as a crash with the reset's own message, and not with a time limit error.
  EXPECT_EQ(stuck["error"], (json{{"kind", "crash"}, {"message", gocell::kStoppedByReset}})) << stuck.dump();
  json next = run("c2", "import \"fmt\"\nfmt.Println(1)");
  EXPECT_TRUE(next["error"].is_null()) << next.dump();
  EXPECT_EQ(next["logs"], json::array({printed("1")}));
}

TEST_F(GoCells, FormatGoFormatsOrAnswersTheCodeUnchangedWithTheError) {
  // Formatting adds spaces around := and ends the code with a line feed. A successful format
  // answers an empty error.
  EXPECT_EQ(call("FormatGo", {"x:=1\nfunc f( ) {}"}), (json{{"code", "x := 1\nfunc f() {}\n"}, {"error", ""}}));
  json broken = call("FormatGo", {"func ("});
  // Code that cannot be parsed comes back unchanged, together with a non-empty error.
  EXPECT_EQ(broken["code"], "func (");
  EXPECT_TRUE(broken["error"].is_string() && !broken["error"].get<std::string>().empty()) << broken.dump();
}

TEST(GoCellsWithoutTools, CellsRunWithoutDiagnosticsAndFormatSaysWhy) {
  test_support::TempDir dir;
  // The worker is still the real helper, so cells run; only the checker and formatter are missing.
  Notebook notebook(goOptions(dir, "/nonexistent/tovrelkit-helper"));
  auto ran = notebook.runGo("d1", "c1", "func f() {\n\tv := 1\n}\nf()\nprintln(\"ran\")");
  ASSERT_TRUE(ran.ok());
  // The unused v would give a soft warning with the checker; without it, no warnings come at all.
  EXPECT_FALSE(ran->error);
  EXPECT_TRUE(ran->warnings.empty());
  FormatResult formatted = notebook.formatGo("x:=1");
  EXPECT_EQ(formatted.code, "x:=1");
  // The error text names the helper that could not be started, with the system's reason.
  EXPECT_EQ(formatted.error, "start /nonexistent/tovrelkit-helper: No such file or directory");
  notebook.serviceShutdown();
}

// Sessions run Go cells in parallel, each with its own worker; formatting goes on beside them.
TEST_F(GoCells, ConcurrentSessionsKeepTheirOwnState) {
  std::vector<std::thread> threads;
  std::vector<std::string> outputs(3);
  for (int i = 0; i < 3; ++i) {
    // i is captured by value, and each thread works in its own session s0, s1 or s2 and writes
    // only its own slot of outputs. If a run prints nothing, the whole answer is stored, so the
    // mismatch shows it.
    threads.emplace_back([&, i] {
      std::string session = "s" + std::to_string(i);
      run("a", "n := " + std::to_string(i), session);
      json out = run("b", "println(n * 10)", session);
      outputs[i] = out["logs"].empty() ? out.dump() : out["logs"][0]["args"][0]["v"].get<std::string>();
    });
  }
  // A format call runs at the same time as the three sessions' cells.
  threads.emplace_back([&] { EXPECT_EQ(call("FormatGo", {"y:=2"})["code"], "y := 2\n"); });
  for (auto& thread : threads) thread.join();
  // Each session keeps its own n, so the outputs are 0×10, 1×10 and 2×10.
  EXPECT_EQ(outputs, (std::vector<std::string>{"0", "10", "20"}));
}

}  // namespace
}  // namespace tovrel::app
