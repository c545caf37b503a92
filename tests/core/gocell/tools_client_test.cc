// The client of the helper's checker/formatter service, against the real helper.
#include "core/gocell/tools_client.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "test_support/go_helper.h"

namespace tovrel::gocell {
namespace {

TEST(ToolsClient, ChecksAndFormatsThroughOneServiceThatIsRestartedWhenItDied) {
  ToolsClient tools({test_support::GoHelper(), "gotools"});
  EXPECT_EQ(tools.servicePid(), 0);  // started on first need

  auto diags = tools.check({{"a", "import \"fmt\"\nx := 1"}, {"b", "fmt.Println(x)\nimport \"os\""}});
  ASSERT_TRUE(diags.ok()) << diags.error();
  EXPECT_EQ(diags.value(), (std::vector<Diag>{{2, 8, "package os is not available in TovrelKit", false}}));
  int first = tools.servicePid();
  EXPECT_GT(first, 0);

  Formatted formatted = tools.format("x:=1");
  EXPECT_EQ(formatted.code, "x := 1\n");
  EXPECT_EQ(formatted.error, "");
  EXPECT_EQ(tools.servicePid(), first);  // the same process serves every request

  Formatted broken = tools.format("func (");
  EXPECT_EQ(broken.code, "func (");
  EXPECT_NE(broken.error, "");

  ::kill(first, SIGKILL);
  // The request that meets the dead service may fail; a later one is served by a new process.
  Result<std::vector<Diag>> again = fail("not yet");
  for (int attempt = 0; attempt < 3 && !again.ok(); ++attempt) again = tools.check({{"a", "x := 1\n_ = x"}});
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_TRUE(again.value().empty());
  EXPECT_NE(tools.servicePid(), first);
  EXPECT_GT(tools.servicePid(), 0);
}

TEST(ToolsClient, AMissingHelperFailsEveryRequestWithItsReason) {
  ToolsClient tools({"/nonexistent/tovrelkit-helper", "gotools"});
  auto diags = tools.check({{"a", "x := 1"}});
  ASSERT_FALSE(diags.ok());
  EXPECT_EQ(diags.error(), "start /nonexistent/tovrelkit-helper: No such file or directory");
  Formatted formatted = tools.format("x:=1");
  EXPECT_EQ(formatted.code, "x:=1");
  EXPECT_EQ(formatted.error, "start /nonexistent/tovrelkit-helper: No such file or directory");

  ToolsClient none({}, "no helper here");
  EXPECT_EQ(none.format("x").error, "no helper here");
}

TEST(ToolsClient, ConcurrentRequestsGetTheirOwnReplies) {
  ToolsClient tools({test_support::GoHelper(), "gotools"});
  std::vector<std::thread> threads;
  std::vector<std::string> formatted(6);
  for (int i = 0; i < 6; ++i) {
    threads.emplace_back(
        [&, i] { formatted[i] = tools.format("v" + std::to_string(i) + ":=" + std::to_string(i)).code; });
  }
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(formatted[i], "v" + std::to_string(i) + " := " + std::to_string(i) + "\n");
}

// A shell script standing in for the service: replies are matched by their number, whatever
// their order, and a request without a reply gives up at its time limit.
TEST(ToolsClient, RepliesAreMatchedByNumberAndSilenceEndsAtTheTimeLimit) {
  std::string script =
      "read -r first; read -r second; "
      "printf '%s\\n' '{\"id\":2,\"code\":\"second\",\"error\":\"\"}' '{\"id\":99,\"code\":\"stray\"}' "
      "'not json' '{\"id\":1,\"code\":\"first\",\"error\":\"\"}'; "
      "while read -r line; do :; done";
  ToolsClient tools({"/bin/sh", "-c", script});
  std::string firstCode, secondCode;
  std::thread first([&] { firstCode = tools.format("a").code; });
  // The service is started and the first request written under one lock: once the service
  // runs, the first request (number 1) is out and the second gets number 2.
  while (tools.servicePid() == 0) std::this_thread::yield();
  std::thread second([&] { secondCode = tools.format("b").code; });
  first.join();
  second.join();
  EXPECT_EQ(firstCode, "first");
  EXPECT_EQ(secondCode, "second");

  auto silent = tools.check({{"a", "x := 1"}}, std::chrono::milliseconds(200));
  ASSERT_FALSE(silent.ok());
  EXPECT_EQ(silent.error(), "the Go tools service did not answer in time");
}

}  // namespace
}  // namespace tovrel::gocell
