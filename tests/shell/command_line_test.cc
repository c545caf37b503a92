// The application's command line: the document path, our own options, unknown options ignored,
// and the Go cell worker told apart by its first argument.
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace tovrel::shell {
namespace {

TEST(CommandLine, TakesTheFirstPathAndOurOptionsAndIgnoresUnknownOptions) {
  struct Case {
    const char* name;
    std::vector<std::string_view> args;
    std::string path;
    bool serve;
    int port;
    std::vector<std::string> ignored;
  };
  const Case cases[] = {
      {"nothing", {}, "", false, 0, {}},
      {"a path", {"a.tovrel"}, "a.tovrel", false, 0, {}},
      {"only the first path counts", {"a.tovrel", "b.tovrel"}, "a.tovrel", false, 0, {}},
      {"serve options around the path", {"--serve", "--port", "8080", "--no-open", "n.md"}, "n.md", true, 8080, {}},
      {"an unknown option is ignored",
       {"--verbose", "a.tovrel", "--later=1"},
       "a.tovrel",
       false,
       0,
       {"--verbose", "--later=1"}},
      {"the worker flag after a path is no worker", {"x", "--gocell-worker"}, "x", false, 0, {"--gocell-worker"}},
  };
  for (const auto& c : cases) {
    CommandLine line;
    EXPECT_EQ(parseCommandLine(c.args, line), std::nullopt) << c.name;
    EXPECT_EQ(line.path, c.path) << c.name;
    EXPECT_EQ(line.serve, c.serve) << c.name;
    EXPECT_EQ(line.port, c.port) << c.name;
    EXPECT_EQ(line.ignored, c.ignored) << c.name;
  }
}

TEST(CommandLine, AMalformedPortIsAnError) {
  for (std::vector<std::string_view> args :
       {std::vector<std::string_view>{"--port"}, {"--port", "x"}, {"--port", "70000"}}) {
    CommandLine line;
    EXPECT_NE(parseCommandLine(args, line), std::nullopt) << args.size();
  }
}

TEST(CommandLine, TheGoWorkerIsTheFirstArgument) {
  EXPECT_TRUE(isGoWorker({"--gocell-worker"}));
  EXPECT_TRUE(isGoWorker({"--gocell-worker", "extra"}));
  EXPECT_FALSE(isGoWorker({"x", "--gocell-worker"}));
  EXPECT_FALSE(isGoWorker({}));
}

}  // namespace
}  // namespace tovrel::shell
