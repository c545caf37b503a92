/*
 * Checks how LogCollector turns a cell's output into log entries: each add takes an entry and a
 * byte count, consecutive single-value log entries are joined into one text, and a display ends
 * the run. finish, called on the moved collector, returns the entries with one trailing line feed
 * dropped. Built with a bound, the collector keeps output only up to that many bytes, reports
 * cut() and ends the text with kOutputCutNotice.
 */
#include "core/gocell/output.h"

#include <gtest/gtest.h>

namespace tovrel::gocell {
namespace {

using nlohmann::json;

Entry display(json value) { return Entry{"display", {std::move(value)}}; }

std::string textOf(const Entry& entry) { return entry.args.at(0).at("v").get<std::string>(); }

// "a\n", "b" and "c\n" join to "a\nbc\n", and dropping one line feed gives "a\nbc"; likewise
// "d\n\n" keeps one of its two.
TEST(LogCollector, ConsecutivePrintsMergeAndADisplaySeparatesThem) {
  LogCollector logs;
  logs.add(printedEntry("a\n"), 0);
  logs.add(printedEntry("b"), 0);
  logs.add(printedEntry("c\n"), 0);
  logs.add(display(json{{"t", "prim"}, {"v", "42"}, {"kind", "string"}}), 40);
  logs.add(printedEntry("d\n\n"), 0);
  std::vector<Entry> out = std::move(logs).finish();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(textOf(out[0]), "a\nbc");  // one trailing line feed removed
  EXPECT_EQ(out[0].args[0]["t"], "prim");
  EXPECT_EQ(out[0].args[0]["kind"], "string");
  EXPECT_EQ(out[1].level, "display");
  EXPECT_EQ(textOf(out[2]), "d\n");  // only one
}

// The number 7 adds no text, so the merged entry is just "x" once its line feed is dropped.
TEST(LogCollector, AValueThatIsNotTextCountsAsEmptyWhenMerged) {
  LogCollector logs;
  logs.add(Entry{"log", {json{{"t", "prim"}, {"v", 7}}}}, 0);
  logs.add(printedEntry("x\n"), 0);
  // An entry with two values is never merged.
  logs.add(Entry{"log", {json{{"v", "p"}}, json{{"v", "q"}}}}, 0);
  std::vector<Entry> out = std::move(logs).finish();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(textOf(out[0]), "x");
  EXPECT_EQ(out[1].args.size(), 2u);
}

// The bound is 10 bytes. In "cut in a print", the 5 bytes of "1234\n" leave room only for "56789".
// A line feed goes before the notice when the kept text lacks one, and the final "z" is dropped
// after any cut but joined otherwise.
TEST(LogCollector, OutputPastTheBoundIsCutWithANoticeAtTheEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> prints;
    size_t displayBytes;  // 0: no display after the prints
    std::string expectedText;
  };
  const std::string notice = std::string(kOutputCutNotice);
  const Case cases[] = {
      {"within", {"12345", "67\n"}, 0, "1234567\n"},
      {"cut in a print", {"1234\n", "567890"}, 0, "1234\n56789\n" + notice},
      {"cut at a line end", {"123456789\n", "abc"}, 0, "123456789\n" + notice},
      // "é" is two bytes: the cut does not split it.
      {"cut before a split character", {"123456789", "é"}, 0, "123456789\n" + notice},
      {"later output dropped", {"1234567890", "more", "and more\n"}, 0, "1234567890\n" + notice},
      {"a display past the bound", {"123"}, 100, "123\n" + notice},
  };
  for (const auto& c : cases) {
    LogCollector logs(10);
    for (const auto& text : c.prints) logs.add(printedEntry(text), 0);
    if (c.displayBytes > 0) logs.add(display(json{{"t", "json"}, {"text", "[]"}}), c.displayBytes);
    logs.add(printedEntry("z"), 0);
    bool shouldCut = std::string(c.name) != "within";
    EXPECT_EQ(logs.cut(), shouldCut) << c.name;
    std::vector<Entry> out = std::move(logs).finish();
    ASSERT_EQ(out.size(), 1u) << c.name;
    std::string expected = c.expectedText;
    if (!shouldCut) expected += "z";
    EXPECT_EQ(textOf(out[0]), expected) << c.name;
  }
}

}  // namespace
}  // namespace tovrel::gocell
