/*
 * Checks how a hand-over, a command line plus a working directory, becomes the list of paths to
 * open, and how it is written as one line and read back.
 */
#include "shell/instance/handover.h"

#include <gtest/gtest.h>

namespace tovrel::shell {
namespace {

TEST(HandoverPaths, QueuesPathsInOrderRelativeToTheWorkingDirectory) {
  struct Case {
    const char* name;
    Handover handover;
    std::vector<std::string> expected;
  };
  // The first argument is always skipped, as are arguments starting with "-" and empty ones;
  // relative paths are joined to the working directory and normalised, so "sub/../c.tovrel" under
  // "/w" becomes "/w/c.tovrel".
  const Case cases[] = {
      {"relative, option, absolute",
       {{"/usr/bin/tovrelkit", "a.md", "-x", "/data/b.tovrel"}, "/home/d"},
       {"/home/d/a.md", "/data/b.tovrel"}},
      {"no arguments", {{"/usr/bin/tovrelkit"}, "/home/d"}, {}},
      {"empty command line", {{}, "/home/d"}, {}},
      {"long options and empty arguments are skipped",
       {{"tovrelkit", "--serve", "", "sub/../c.tovrel"}, "/w"},
       {"/w/c.tovrel"}},
      {"the first argument is the executable even when it looks like a path",
       {{"notes.tovrel", "x.tovrel"}, "/w"},
       {"/w/x.tovrel"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(handoverPaths(c.handover), c.expected) << c.name;
  }
}

TEST(HandoverWire, RoundTripsAndRefusesMalformedLines) {
  // Non-ASCII, a space, quotes and a newline must all survive encoding, which must still give a
  // single line.
  Handover handover{{"/bin/tovrelkit", "ä b.tovrel", "\"quoted\"\n"}, "/home/ü"};
  std::string line = encodeHandover(handover);
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line only";
  // decodeHandover takes the line without its final newline.
  line.pop_back();
  EXPECT_EQ(decodeHandover(line), handover);

  // Refused: an empty line, the wrong JSON type, a missing field, non-string elements and
  // truncated JSON.
  for (const char* malformed :
       {"", "[]", "{}", R"({"args": ["a"]})", R"({"cwd": "/"})", R"({"args": "a", "cwd": "/"})",
        R"({"args": [1], "cwd": "/"})", R"({"args": [], "cwd": 3})", R"({"args": [], "cwd": "/")"}) {
    EXPECT_FALSE(decodeHandover(malformed)) << malformed;
  }
}

}  // namespace
}  // namespace tovrel::shell
