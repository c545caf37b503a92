// The host's side of the worker protocol against small shell scripts standing in for the
// worker: crashes, broken output, the time limit, database requests and floods of output.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "core/gocell/host.h"
#include "test_support/temp_dir.h"

namespace tovrel::gocell {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A host whose worker is `sh -c script`.
WorkerCommand shell(std::string script) {
  return [script] { return std::vector<std::string>{"/bin/sh", "-c", script}; };
}

// printf lines of the fake worker (single-quoted shell words; the JSON holds no quote).
std::string say(const std::string& jsonLine) { return "printf '%s\\n' '" + jsonLine + "'; "; }
std::string logLine(const std::string& text) {
  return say(R"({"op":"log","id":"c","entry":{"level":"log","args":[{"t":"prim","v":")" + text +
             R"(","kind":"string"}]}})");
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> texts(const EvalResult& result) {
  std::vector<std::string> out;
  for (const auto& entry : result.logs) out.push_back(entry.args.at(0).value("v", ""));
  return out;
}

TEST(HostProtocol, FailuresOfTheWorkerBecomeCrashesWithTheirReason) {
  struct Case {
    const char* name;
    std::string script;
    std::string reason;
    std::vector<std::string> logs;
  };
  const Case cases[] = {
      {"panic line among other text",
       "read -r line; " + logLine("hi\\n") +
           "printf 'starting\\nsome noise\\npanic: boom [recovered]\\n\\ngoroutine 1\\n' >&2; exit 2",
       "panic: boom [recovered]",
       {"hi"}},
      {"output that is not JSON",
       "read -r line; " + logLine("kept") + "echo 'hello there'; exec sleep 30",
       "worker ended unexpectedly",
       {"kept"}},
      {"ends without a word", "read -r line; exit 0", "worker ended unexpectedly", {}},
      {"first line of standard error",
       "read -r line; echo 'cannot start: no helper' >&2; exit 1",
       "cannot start: no helper",
       {}},
  };
  for (const auto& c : cases) {
    Host host(shell(c.script));
    EvalResult result = host.eval("c", "x := 1", nullptr);
    ASSERT_TRUE(result.error) << c.name;
    EXPECT_EQ(*result.error, (Error{"crash", c.reason})) << c.name;
    EXPECT_EQ(texts(result), c.logs) << c.name;
    EXPECT_FALSE(host.alive()) << c.name;
  }
}

TEST(HostProtocol, AWorkerThatCannotStartGivesTheStartFailure) {
  Host host([] { return std::vector<std::string>{"/nonexistent/tovrelkit-helper", "gocell-worker"}; });
  EvalResult result = host.eval("c", "x := 1", nullptr);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind, "crash");
  EXPECT_EQ(result.error->message, "start /nonexistent/tovrelkit-helper: No such file or directory");
  EXPECT_TRUE(result.logs.empty());
  EXPECT_FALSE(host.alive());
}

TEST(HostProtocol, TheTimeLimitKillsTheWorkerAndKeepsTheLogs) {
  test_support::TempDir dir;
  auto starts = dir.path() / "starts";
  // Every start of the worker appends a line to the file; the first evaluation hangs (with a
  // child of its own holding the pipes), later ones answer.
  std::string script = "echo started >> '" + starts.string() + "'; read -r line; " +
                       "case \"$line\" in *'\"id\":\"slow\"'*) " + logLine("before\\n") + "sleep 30; ;; esac; " +
                       say(R"({"op":"done","id":"fast"})") + "exec sleep 30";
  Host host(shell(script), HostOptions{300ms});
  EvalResult slow = host.eval("slow", "for {}", nullptr);
  ASSERT_TRUE(slow.error);
  EXPECT_EQ(*slow.error, (Error{"timeout", "300ms"}));
  EXPECT_EQ(texts(slow), std::vector<std::string>{"before"});
  EXPECT_FALSE(host.alive());

  EvalResult fast = host.eval("fast", "x := 1", nullptr);
  EXPECT_FALSE(fast.error);
  EXPECT_TRUE(host.alive());
  EXPECT_EQ(readFile(starts), "started\nstarted\n");  // a fresh worker
  host.reset();
  EXPECT_FALSE(host.alive());
}

TEST(HostProtocol, DatabaseRequestsAreAnsweredAndForeignMessagesIgnored) {
  test_support::TempDir dir;
  auto replies = dir.path() / "replies";
  std::string script =
      "read -r line; " + say(R"({"op":"done","id":"other"})") + say(R"({"op":"hello"})") +
      say(R"({"op":"db","req":1,"sql":"SELECT <x>","args":[1,2.5,"t",18446744073709551615,[1,2.0],null,true]})") +
      "read -r reply; printf '%s\\n' \"$reply\" >> '" + replies.string() + "'; " +
      say(R"({"op":"db","req":2,"sql":"BAD"})") + "read -r reply; printf '%s\\n' \"$reply\" >> '" + replies.string() +
      "'; " + logLine("after\\n") +
      say(R"({"op":"done","id":"c","error":{"kind":"compile","message":"undefined: y","line":3,"column":5}})") +
      "exec sleep 30";
  std::vector<std::pair<std::string, std::vector<json>>> requests;
  DbHandler handler = [&](const std::string& sql, const std::vector<json>& args) -> Result<DbResult> {
    requests.emplace_back(sql, args);
    if (sql == "BAD") return fail("near \"<\": syntax error");
    DbResult result;
    result.columns = {"a", "b"};
    result.rows = {{json(1), json(std::nan(""))}, {json(std::numeric_limits<double>::infinity()), json("x")}};
    result.hasRows = true;
    return result;
  };
  Host host(shell(script));
  EvalResult result = host.eval("c", "code", handler);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(*result.error, (Error{"compile", "undefined: y", 3, 5}));
  EXPECT_EQ(texts(result), std::vector<std::string>{"after"});
  EXPECT_TRUE(host.alive());

  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].first, "SELECT <x>");
  json args = requests[0].second;
  EXPECT_EQ(args, json::parse(R"([1, 2.5, "t", 18446744073709551615.0, [1, 2.0], null, true])"));
  EXPECT_TRUE(args[0].is_number_integer());
  EXPECT_TRUE(args[3].is_number_float());

  std::istringstream lines(readFile(replies));
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(json::parse(first), json::parse(R"({"op":"dbres","req":1,"result":{"columns":["a","b"],
      "rows":[[1,null],[null,"x"]],"hasRows":true,"changes":0,"lastInsertId":0}})"));
  EXPECT_EQ(json::parse(second), json::parse(R"({"op":"dbres","req":2,"dbError":"near \"<\": syntax error"})"));
  EXPECT_NE(second.find("\\u003c"), std::string::npos);  // written as Go's encoder writes it
}

TEST(HostProtocol, ADatabaseRequestTooLargeToReadIsAnsweredWithAnError) {
  test_support::TempDir dir;
  auto replies = dir.path() / "replies";
  // A request whose SQL alone is past the line bound, then a normal one.
  std::string script = "read -r line; { printf '%s' '{\"op\":\"db\",\"req\":7,\"sql\":\"'; head -c " +
                       std::to_string(kMaxLineBytes + 1024) + " /dev/zero | tr '\\0' x; printf '%s\\n' '\"}'; }; " +
                       "read -r reply; printf '%s\\n' \"$reply\" >> '" + replies.string() + "'; " +
                       say(R"({"op":"db","req":8,"sql":"SELECT 1"})") +
                       "read -r reply; printf '%s\\n' \"$reply\" >> '" + replies.string() + "'; " +
                       say(R"({"op":"done","id":"c"})") + "exec sleep 30";
  int handled = 0;
  DbHandler handler = [&](const std::string&, const std::vector<json>&) -> Result<DbResult> {
    ++handled;
    return DbResult{};
  };
  // A generous time limit: a sanitizer build reads the 64 MiB slowly; without an answer the
  // worker would wait until the limit and the evaluation would time out.
  Host host(shell(script), HostOptions{std::chrono::seconds(120)});
  EvalResult result = host.eval("c", "code", handler);
  EXPECT_FALSE(result.error) << result.error->kind << ": " << result.error->message;
  EXPECT_EQ(handled, 1);  // only the request that could be read reached the database

  std::istringstream lines(readFile(replies));
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(json::parse(first),
            (json{{"op", "dbres"},
                  {"req", 7},
                  {"dbError", "database request too large: more than 64 MiB of SQL and arguments"}}));
  EXPECT_EQ(json::parse(second).value("req", 0), 8);
}

TEST(HostProtocol, AFloodOfOutputIsCutAtTheBound) {
  std::string line(999, 'x');
  std::string script =
      "read -r line; yes '" + std::string(R"({"op":"log","id":"c","entry":{"level":"log","args":[{"t":"prim","v":")") +
      line + R"(\n","kind":"string"}]}}' | head -n 2000; )" + say(R"({"op":"done","id":"c"})") + "exec sleep 30";
  // A generous time limit: the bound is under test here, not the speed of a sanitizer build.
  Host host(shell(script), HostOptions{std::chrono::seconds(120)});
  EvalResult result = host.eval("c", "for { println() }", nullptr);
  EXPECT_FALSE(result.error) << result.error->message;
  ASSERT_EQ(result.logs.size(), 1u);
  std::string text = result.logs[0].args[0]["v"];
  std::string notice = std::string("\n") + kOutputCutNotice;
  ASSERT_GT(text.size(), notice.size());
  EXPECT_EQ(text.substr(text.size() - notice.size()), notice);
  EXPECT_LE(text.size() - notice.size(), kMaxOutputBytes);
  EXPECT_GT(text.size(), kMaxOutputBytes - 200);
}

// A reset ends the evaluation under way at once, not at its time limit: it reports the cell as
// stopped with what it printed, and the next evaluation has a fresh worker.
TEST(HostConcurrency, ResetEndsTheRunningEvaluationAtOnce) {
  test_support::TempDir dir;
  auto starts = dir.path() / "starts";
  auto reading = dir.path() / "reading";
  // Unless the cell is "fast", the worker prints, says so through a file and then hangs (with a
  // child of its own holding the pipes).
  std::string script = "echo started >> '" + starts.string() + "'; read -r line; " +
                       "case \"$line\" in *'\"id\":\"fast\"'*) ;; *) " + logLine("before\\n") + "touch '" +
                       reading.string() + "'; sleep 60; ;; esac; " + say(R"({"op":"done","id":"fast"})") +
                       "exec sleep 60";
  // A time limit far beyond the test's patience: a reset that waited for it would show as a
  // timeout instead of a stopped cell.
  Host host(shell(script), HostOptions{60s});
  std::optional<EvalResult> stuck;
  std::thread running([&] { stuck = host.eval("stuck", "for {}", nullptr); });
  while (!std::filesystem::exists(reading)) std::this_thread::sleep_for(5ms);
  host.reset();
  running.join();
  ASSERT_TRUE(stuck && stuck->error);
  EXPECT_EQ(*stuck->error, (Error{"crash", kStoppedByReset}));
  EXPECT_EQ(texts(*stuck), std::vector<std::string>{"before"});
  EXPECT_FALSE(host.alive());

  EvalResult fast = host.eval("fast", "x := 1", nullptr);
  EXPECT_FALSE(fast.error);
  EXPECT_EQ(readFile(starts), "started\nstarted\n");  // a fresh worker
}

// Evaluations from several threads run one after another; a reset among them stops at most the
// one under way, and the others run in a fresh worker.
TEST(HostConcurrency, EvaluationsAndResetAreSerialised) {
  test_support::TempDir dir;
  auto starts = dir.path() / "starts";
  std::string script = "echo started >> '" + starts.string() + "'; while read -r line; do sleep 0.2; " +
                       "id=$(printf '%s' \"$line\" | sed 's/.*\"id\":\"\\([^\"]*\\)\".*/\\1/'); " +
                       "printf '{\"op\":\"done\",\"id\":\"%s\"}\\n' \"$id\"; done";
  Host host(shell(script));
  std::vector<std::optional<Error>> errors(3);
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i)
    threads.emplace_back([&, i] { errors[i] = host.eval("c" + std::to_string(i), "x", nullptr).error; });
  threads.emplace_back([&] {
    std::this_thread::sleep_for(50ms);
    host.reset();
  });
  for (auto& thread : threads) thread.join();
  int stopped = 0;
  for (const auto& error : errors) {
    if (error && *error == Error{"crash", kStoppedByReset}) {
      ++stopped;
      continue;
    }
    EXPECT_FALSE(error) << error->kind << " " << error->message;
  }
  EXPECT_LE(stopped, 1);
  std::string started = readFile(starts);
  // The reset ran between two evaluations or after all of them: one or two workers started.
  EXPECT_TRUE(started == "started\n" || started == "started\nstarted\n") << started;
}

}  // namespace
}  // namespace tovrel::gocell
