/*
 * Tests `crashReason`, which turns a worker's standard error into a one-line reason. A telling
 * line such as a fatal error or a panic decides the reason, and the earliest such line wins.
 * Otherwise the first non-blank line is used. Empty or whitespace-only output gives a fixed
 * fallback.
 */
#include "core/gocell/crash_reason.h"

#include <gtest/gtest.h>

namespace tovrel::gocell {
namespace {

TEST(CrashReason, TheFirstTellingLineDecides) {
  struct Case {
    std::string standardError;
    std::string reason;
  };
  // The first two cases show that both the runtime's stack-limit message and a fatal
  // stack-overflow line reduce to "stack overflow".
  const Case cases[] = {
      {"runtime: goroutine stack exceeds 67108864-byte limit\nruntime: sp=0xc0\nfatal error: stack overflow\n",
       "stack overflow"},
      {"fatal error: stack overflow\n\nruntime stack:\n", "stack overflow"},
      {"loading\nsomething else\n  panic: runtime error: index out of range [3] with length 1  \n\ngoroutine 7\n",
       "panic: runtime error: index out of range [3] with length 1"},
      {"fatal error: all goroutines are asleep - deadlock!\npanic: later\n",
       "fatal error: all goroutines are asleep - deadlock!"},
      {"\n\n  just text\nmore\n", "just text"},
      // The first line is taken untrimmed when nothing tells more.
      {"first  \t\nsecond\n", "first  \t"},
      {"", "worker ended unexpectedly"},
      {" \n\t\n", "worker ended unexpectedly"},
  };
  for (const auto& c : cases) EXPECT_EQ(crashReason(c.standardError), c.reason) << c.standardError;
}

}  // namespace
}  // namespace tovrel::gocell
