// Result tables as terminal text: columns as wide as their widest cell counted in code points,
// numbers to the right, NULL and BLOB as the window shows them, one row per line.
#include "app/headless/text_table.h"

#include <gtest/gtest.h>

namespace tovrel::app {
namespace {

using nlohmann::json;

// Each JSON value goes through textCell before textTable lays out the rows. A row may hold fewer
// values than there are columns.
std::string tableOf(const std::vector<std::string>& columns, const json& rows) {
  std::vector<std::vector<TextCell>> cells;
  for (const json& row : rows) {
    std::vector<TextCell> line;
    for (const json& value : row) line.push_back(textCell(value));
    cells.push_back(std::move(line));
  }
  return textTable(columns, cells);
}

TEST(TextTable, AlignsColumnsByCodePointsWithNumbersToTheRight) {
  // "Jürgen" is 7 bytes but 6 code points, so the name column is 6 wide. The score column is 5
  // wide from its header; 2.5 is right-aligned as "  2.5", while NULL is not a number and stays on
  // the left.
  EXPECT_EQ(tableOf({"id", "name", "score"}, json::parse(R"([[1, "Ada", 2.5], [10, "Jürgen", null]])")),
            "id  name    score\n"
            "--  ------  -----\n"
            " 1  Ada       2.5\n"
            "10  Jürgen  NULL\n");
}

TEST(TextTable, ShowsEveryKindOfValueOnOneLine) {
  struct Case {
    json value;
    std::string text;
    bool number;
  };
  // Only JSON numbers are flagged for right alignment. 2.0 prints as "2". A line feed or tab
  // inside a text becomes a backslash escape, so the row stays on one line. An object with a
  // "blob" size prints as that size in bytes.
  const Case cases[] = {
      {nullptr, "NULL", false},
      {3, "3", true},
      {-7, "-7", true},
      {2.0, "2", true},
      {0.1, "0.1", true},
      {"two\nlines\tand tab", "two\\nlines\\tand tab", false},
      {json{{"blob", 12}}, "BLOB (12 B)", false},
      {true, "true", false},
      {json::array({1, 2}), "[1,2]", false},
  };
  for (const Case& c : cases) {
    TextCell cell = textCell(c.value);
    EXPECT_EQ(cell.text, c.text) << c.value.dump();
    EXPECT_EQ(cell.number, c.number) << c.value.dump();
  }
}

TEST(TextTable, ARowShorterThanTheHeaderIsPaddedAndNoLineEndsInBlanks) {
  // Column a takes its width 9 from "long text". The first row has no value for b and ends right
  // after "x", with no padding.
  EXPECT_EQ(tableOf({"a", "b"}, json::parse(R"([["x"], ["long text", "y"]])")),
            "a          b\n"
            "---------  -\n"
            "x\n"
            "long text  y\n");
  // With no rows, only the header line and its dashes are left.
  EXPECT_EQ(tableOf({"n"}, json::array()), "n\n-\n");
}

TEST(TextTable, DisplayWidthCountsCodePoints) {
  // Each of the non-ASCII samples is one code point although it takes 2 to 4 bytes, so each counts
  // 1.
  EXPECT_EQ(displayWidth(""), 0u);
  EXPECT_EQ(displayWidth("abc"), 3u);
  EXPECT_EQ(displayWidth("Jürgen"), 6u);
  EXPECT_EQ(displayWidth("€"), 1u);
  EXPECT_EQ(displayWidth("🐘"), 1u);
}

}  // namespace
}  // namespace tovrel::app
