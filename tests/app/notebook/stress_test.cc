// Many threads drive the service at once, on the same and on different sessions. The
// answers must stay well-formed and nothing may deadlock; the same test runs under
// ThreadSanitizer (make test builds it separately).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

#include "app/binding/method_table.h"
#include "app/notebook/notebook.h"
#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

using nlohmann::json;

TEST(Stress, ConcurrentCallsOnSharedAndSeparateSessionsStayWellFormed) {
  test_support::TempDir dir;
  NotebookOptions options;
  options.configDir = dir.path() / "config";
  options.cacheDir = dir.path() / "cache";
  Notebook notebook(options);
  MethodTable table(notebook);

  constexpr int kThreads = 8;
  constexpr int kCallsPerThread = 150;
  std::atomic<int> malformed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(t);
      for (int i = 0; i < kCallsPerThread; ++i) {
        // Half of the threads share session "d1", the others have one each.
        std::string session = t % 2 == 0 ? "d1" : "d" + std::to_string(t + 2);
        std::string cell = "c" + std::to_string(random() % 4);
        std::string method;
        json args;
        switch (random() % 10) {
          case 0:
            method = "RunSQL";
            args = {session, "CREATE TABLE IF NOT EXISTS t(x); INSERT INTO t VALUES (1); SELECT count(*) FROM t"};
            break;
          case 1:
            method = "Query";
            args = {session, "SELECT ? + 1", json::array({41})};
            break;
          case 2:
            method = "Checkpoint";
            args = {session, cell};
            break;
          case 3:
            method = "RestoreState";
            args = {session, random() % 2 ? cell : "@empty"};
            break;
          case 4:
            method = "Schema";
            args = {session, random() % 2 ? cell : "@live"};
            break;
          case 5:
            method = "Browse";
            args = {session, cell, "t", "x", true, 0, 10};
            break;
          case 6:
            method = "Console";
            args = {session, cell, "CREATE TABLE scratch(y); SELECT * FROM sqlite_schema"};
            break;
          case 7:
            method = "Reset";
            args = {session};
            break;
          case 8:
            method = "CloseSession";
            args = {session};
            break;
          default:
            method = "RunCSV";
            args = {session, "table=c" + std::to_string(random() % 1000), "a,b\n1,2\n"};
            break;
        }
        Answer answer = table.call(method, args);
        bool wellFormed = false;
        if (answer.kind == Answer::Kind::Result) {
          wellFormed = json::accept(answer.resultJson);
        } else if (answer.kind == Answer::Kind::Error) {
          // Expected races: a state that a concurrent Reset dropped, a database that a
          // concurrent Reset or closeSession closed, a table that does not exist yet.
          wellFormed = !answer.error.empty();
        }
        if (!wellFormed) {
          ++malformed;
          ADD_FAILURE() << method << " -> " << answer.resultJson << " / " << answer.error;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(malformed.load(), 0);

  // The service still works afterwards.
  Answer after = table.call("RunSQL", json{"fresh", "SELECT 42"});
  ASSERT_EQ(after.kind, Answer::Kind::Result);
  EXPECT_EQ(json::parse(after.resultJson)["results"][0]["rows"][0][0], 42);
  notebook.serviceShutdown();
}

}  // namespace
}  // namespace tovrel::app
