// The application's command line: the document path, our own options, unknown options ignored,
// and the Go cell worker told apart by its first argument.
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace tovrel::shell {
namespace {

// Each case parses into a fresh CommandLine and none of them fails. "--port" takes the next
// argument as its value, so "8080" is never the path; "--no-open" is one of our options, so it
// stays out of ignored. Arguments after the first path that are not options are dropped without
// being recorded.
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
    // parseCommandLine answers nullopt on success and an error message otherwise.
    EXPECT_EQ(parseCommandLine(c.args, line), std::nullopt) << c.name;
    EXPECT_EQ(line.path, c.path) << c.name;
    EXPECT_EQ(line.serve, c.serve) << c.name;
    EXPECT_EQ(line.port, c.port) << c.name;
    EXPECT_EQ(line.ignored, c.ignored) << c.name;
  }
}

// Three failures: a port flag with no value, a value that is not a number, and a number out of
// range such as 70000.
TEST(CommandLine, AMalformedPortIsAnError) {
  for (std::vector<std::string_view> args :
       {std::vector<std::string_view>{"--port"}, {"--port", "x"}, {"--port", "70000"}}) {
    CommandLine line;
    EXPECT_NE(parseCommandLine(args, line), std::nullopt) << args.size();
  }
}

// With "run" first, the rules get stricter: exactly one file, only run's own long options, and
// unknown or short options are errors instead of being ignored. Fields parsed before the error are
// still filled, so "two files" keeps the first path and "only options" keeps json set.
TEST(CommandLine, RunTakesOneFileAndItsOwnOptions) {
  struct Case {
    const char* name;
    std::vector<std::string_view> args;
    bool ok;
    std::string path;
    bool json;
    bool keepGoing;
    bool help;
  };
  const Case cases[] = {
      {"a file", {"run", "a.tovrel"}, true, "a.tovrel", false, false, false},
      {"options before and after the file",
       {"run", "--json", "a.tovrel", "--keep-going"},
       true,
       "a.tovrel",
       true,
       true,
       false},
      {"no file", {"run"}, false, "", false, false, false},
      {"only options", {"run", "--json"}, false, "", true, false, false},
      {"two files", {"run", "a.tovrel", "b.tovrel"}, false, "a.tovrel", false, false, false},
      {"a mistyped option", {"run", "--jsn", "a.tovrel"}, false, "a.tovrel", false, false, false},
      {"a short option", {"run", "-j", "a.tovrel"}, false, "a.tovrel", false, false, false},
      {"help needs no file", {"run", "--help"}, true, "", false, false, true},
  };
  for (const auto& c : cases) {
    CommandLine line;
    std::optional<std::string> error = parseCommandLine(c.args, line);
    EXPECT_EQ(!error.has_value(), c.ok) << c.name << ": " << error.value_or("");
    // run is set even in the failing cases, so "run" is recognised before its arguments are
    // checked.
    EXPECT_TRUE(line.run) << c.name;
    EXPECT_FALSE(line.serve) << c.name;
    EXPECT_EQ(line.path, c.path) << c.name;
    EXPECT_EQ(line.json, c.json) << c.name;
    EXPECT_EQ(line.keepGoing, c.keepGoing) << c.name;
    EXPECT_EQ(line.help, c.help) << c.name;
  }
  // "run" later on the line is a document named run, as any first path would be.
  CommandLine later;
  EXPECT_EQ(parseCommandLine({"--serve", "run"}, later), std::nullopt);
  EXPECT_FALSE(later.run);
  EXPECT_EQ(later.path, "run");
}

// Help and version count wherever they stand, even beside a path, and neither is put into ignored.
TEST(CommandLine, HelpAndVersionAreOptionsOfTheApplication) {
  CommandLine line;
  EXPECT_EQ(parseCommandLine({"--help", "a.tovrel", "--version"}, line), std::nullopt);
  EXPECT_TRUE(line.help);
  EXPECT_TRUE(line.version);
  EXPECT_TRUE(line.ignored.empty());
  for (std::string_view text : {"run FILE", "--json", "--keep-going", "--help", "--version", "--serve", "--port N"})
    EXPECT_NE(helpText().find(text), std::string_view::npos) << text;
  EXPECT_NE(usageText().find("tovrelkit run FILE"), std::string_view::npos);
}

// Only the first argument decides: anything after the flag is irrelevant, and the flag in a later
// position or an empty line does not make a worker.
TEST(CommandLine, TheGoWorkerIsTheFirstArgument) {
  EXPECT_TRUE(isGoWorker({"--gocell-worker"}));
  EXPECT_TRUE(isGoWorker({"--gocell-worker", "extra"}));
  EXPECT_FALSE(isGoWorker({"x", "--gocell-worker"}));
  EXPECT_FALSE(isGoWorker({}));
}

}  // namespace
}  // namespace tovrel::shell
