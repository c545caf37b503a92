// The host against the real Go worker (tovrelkit-helper gocell-worker).
#include <gtest/gtest.h>

#include <cmath>

#include "core/gocell/host.h"
#include "test_support/go_helper.h"

namespace tovrel::gocell {
namespace {

using nlohmann::json;

// Every test gets its own Host and worker. The host is given a function that returns the worker's
// command line (the helper path, then "gocell-worker") rather than the command itself. helper_ is
// declared before host_, so it is set before the host is built.
class HostWorker : public ::testing::Test {
 protected:
  HostWorker()
      : helper_(test_support::GoHelper()), host_([this] {
          return std::vector<std::string>{helper_, "gocell-worker"};
        }) {}

  // Cells that never reach the database can leave the handler null.
  EvalResult run(const std::string& id, const std::string& code, const DbHandler& handler = nullptr) {
    return host_.eval(id, code, handler);
  }

  std::string helper_;
  Host host_;
};

json prim(const std::string& text) { return json{{"t", "prim"}, {"v", text}, {"kind", "string"}}; }

// Print "a" followed by Println "b" and Println "c" gives "ab\nc\n", which comes back as one log
// entry without its last line feed. The display ends that run, so "d" starts a new entry.
TEST_F(HostWorker, PrintsMergeAndDisplaysStandBetweenThem) {
  EvalResult result = run("c1",
                          "import \"fmt\"\nimport \"tovrel\"\n"
                          "fmt.Print(\"a\")\nfmt.Println(\"b\")\nfmt.Println(\"c\")\n"
                          "tovrel.Display(42)\nfmt.Println(\"d\")\n");
  ASSERT_FALSE(result.error) << result.error->message;
  ASSERT_EQ(result.logs.size(), 3u);
  EXPECT_EQ(result.logs[0].level, "log");
  EXPECT_EQ(result.logs[0].args, std::vector<json>{prim("ab\nc")});
  EXPECT_EQ(result.logs[1].level, "display");
  EXPECT_EQ(result.logs[1].args, std::vector<json>{prim("42")});
  EXPECT_EQ(result.logs[2].args, std::vector<json>{prim("d")});
}

// A panic fails only its own cell: the worker lives on, and both the import and x from c1 are
// still there for c3.
TEST_F(HostWorker, APanicKeepsTheWorkerAndItsState) {
  ASSERT_FALSE(run("c1", "import \"fmt\"\nx := 41").error);
  EvalResult panicked = run("c2", "panic(\"boom\")");
  ASSERT_TRUE(panicked.error);
  EXPECT_EQ(panicked.error->kind, "panic");
  EXPECT_EQ(panicked.error->message, "boom");
  EXPECT_TRUE(host_.alive());
  EvalResult after = run("c3", "fmt.Println(x + 1)");
  ASSERT_FALSE(after.error) << after.error->message;
  EXPECT_EQ(after.logs.at(0).args, std::vector<json>{prim("42")});
}

// After the timeout the worker is gone, but output printed before the loop is kept. c3 runs in a
// new worker where x from c1 no longer exists, so it fails to compile.
TEST_F(HostWorker, AnEndlessLoopTimesOutAndTheNextCellHasAFreshWorker) {
  ASSERT_FALSE(run("c1", "import \"fmt\"\nx := 1\n_ = x").error);
  EvalResult looping = run("c2", "fmt.Println(\"before\")\nfor {\n}");
  ASSERT_TRUE(looping.error);
  EXPECT_EQ(*looping.error, (Error{"timeout", "10s"}));
  EXPECT_EQ(looping.logs.at(0).args, std::vector<json>{prim("before")});
  EXPECT_FALSE(host_.alive());
  EvalResult fresh = run("c3", "println(x)");
  ASSERT_TRUE(fresh.error);
  EXPECT_EQ(fresh.error->kind, "compile");
  EXPECT_EQ(fresh.error->message, "undefined: x");
}

// Each case runs as a cell named after it. Either death must leave the host without a live worker
// and report a crash whose message begins with the reason.
TEST_F(HostWorker, WorkerDeathsGiveTheirReason) {
  struct Case {
    const char* name;
    std::string code;
    std::string reason;  // the crash message starts with it
  };
  const Case cases[] = {
      {"endless recursion", "func down(n int) int { return down(n+1) + 1 }\ndown(0)", "stack overflow"},
      {"a panic in a goroutine", "import \"time\"\ngo func() { panic(\"lost\") }()\ntime.Sleep(5 * time.Second)",
       "panic: lost"},
  };
  for (const auto& c : cases) {
    EvalResult result = run(c.name, c.code);
    ASSERT_TRUE(result.error) << c.name;
    EXPECT_EQ(result.error->kind, "crash") << c.name;
    EXPECT_EQ(result.error->message.substr(0, c.reason.size()), c.reason) << c.name << ": " << result.error->message;
    EXPECT_FALSE(host_.alive()) << c.name;
  }
}

// The handler records each call as its SQL followed by its arguments as JSON, and fails any SQL
// that starts with BROKEN. The NaN in the row reaches the cell as nil, the markup text arrives
// unchanged, and the two Println lines merge into one log entry.
TEST_F(HostWorker, DatabaseRepliesReachTheCellWithNonFiniteNumbersAsNull) {
  std::vector<std::string> seen;
  DbHandler handler = [&](const std::string& sql, const std::vector<json>& args) -> Result<DbResult> {
    seen.push_back(sql + " " + json(args).dump());
    if (sql.starts_with("BROKEN")) return fail("no such table: nowhere");
    DbResult result;
    result.columns = {"n", "v", "t"};
    result.rows = {{json(1), json(std::nan("")), json("<a&b>")}};
    result.hasRows = true;
    return result;
  };
  EvalResult result = run("c1",
                          "import \"fmt\"\nimport \"tovrel\"\n"
                          "rows, err := tovrel.Query(\"SELECT ?, ?\", 7, \"x\")\n"
                          "fmt.Println(len(rows), rows[0][\"n\"], rows[0][\"v\"] == nil, rows[0][\"t\"], err)\n"
                          "_, err = tovrel.Exec(\"BROKEN\")\nfmt.Println(err)\n",
                          handler);
  ASSERT_FALSE(result.error) << result.error->message;
  EXPECT_EQ(result.logs.at(0).args, std::vector<json>{prim("1 1 true <a&b> <nil>\nno such table: nowhere")});
  EXPECT_EQ(seen, (std::vector<std::string>{"SELECT ?, ? [7,\"x\"]", "BROKEN []"}));
}

}  // namespace
}  // namespace tovrel::gocell
