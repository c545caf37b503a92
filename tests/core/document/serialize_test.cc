/*
 * Checks how `serialize` writes documents that are built or edited by hand. Cells marked dirty are
 * rebuilt canonically: a backtick fence long enough to enclose the body, the lang and info words,
 * and line ends converted to the document's newline. Clean cells keep their raw bytes. The file
 * also tests the helpers the writer relies on: `longestBacktickRun` from fence.h and the line
 * splitting and newline conversion from lines.h.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/document.h"
#include "core/document/fence.h"
#include "core/document/lines.h"

namespace tovrel::document {
namespace {

// Leaves `kind` at its default, which the expected outputs treat as text. `dirty` makes
// `serialize` build the output from `body` instead of raw bytes.
Cell dirtyText(std::string body) {
  Cell cell;
  cell.body = std::move(body);
  cell.dirty = true;
  return cell;
}

// A dirty code cell has no raw bytes to reuse, so its fence is built entirely from lang, info and
// body.
Cell dirtyCode(std::string lang, std::string info, std::string body) {
  Cell cell;
  cell.kind = Kind::kCode;
  cell.lang = std::move(lang);
  cell.info = std::move(info);
  cell.body = std::move(body);
  cell.dirty = true;
  return cell;
}

struct SerializeCase {
  const char* name;
  Document document;
  std::string expected;
};

class SerializeTest : public testing::TestWithParam<SerializeCase> {};

TEST_P(SerializeTest, WritesTheExpectedText) { EXPECT_EQ(serialize(GetParam().document), GetParam().expected); }

// Defaults to "\n" line ends and no front matter. Only the cells given here are written.
Document withCells(std::vector<Cell> cells, std::string newline = "\n", std::string frontMatter = "") {
  Document document;
  document.frontMatter = std::move(frontMatter);
  document.cells = std::move(cells);
  document.newline = std::move(newline);
  return document;
}

// Worked rules: the fence is one backtick longer than the longest backtick run at a line start.
// For "a\n````\n  ```js\n" that run is 4, so five are used. Runs indented four spaces do not
// count. A body lacking a final line end gets one. Dirty text without a line end gets one only
// when another cell follows. An empty newline string falls back to "\n".
INSTANTIATE_TEST_SUITE_P(
    Cases, SerializeTest,
    testing::Values(
        SerializeCase{"DirtyCodeCanonical", withCells({dirtyCode("sql", "title=x", "SELECT 1;")}),
                      "```sql title=x\nSELECT 1;\n```\n"},
        SerializeCase{"TildeCellRewrittenWithBackticks", withCells({[] {
                        // A parsed tilde cell marked dirty loses its tildes; the rewrite always
                        // uses backticks.
                        Cell cell = parse("~~~go\nx\n~~~\n").cells.at(0);
                        cell.dirty = true;
                        return cell;
                      }()}),
                      "```go\nx\n```\n"},
        SerializeCase{"FourBacktickLineNeedsFiveBackticks", withCells({dirtyCode("js", "", "a\n````\n  ```js\n")}),
                      "`````js\na\n````\n  ```js\n`````\n"},
        SerializeCase{"DeeplyIndentedBackticksDoNotCount", withCells({dirtyCode("js", "", "    `````\n")}),
                      "```js\n    `````\n```\n"},
        SerializeCase{"EmptyCodeBody", withCells({dirtyCode("css", "", "")}), "```css\n```\n"},
        SerializeCase{
            "CrLfDocumentConvertsDirtyCells",
            withCells({dirtyText("a\nb\n"), dirtyCode("go", "", "x\r\ny\n"), parse("kept\n").cells.at(0)}, "\r\n"),
            "a\r\nb\r\n```go\r\nx\r\ny\r\n```\r\nkept\n"},
        SerializeCase{"DirtyTextWithoutLineEndGetsOneBeforeTheNextCell",
                      withCells({dirtyText("intro"), dirtyCode("sql", "", "x\n"), dirtyText("end")}),
                      "intro\n```sql\nx\n```\nend"},
        SerializeCase{"CodeBodyEndingInCarriageReturn", withCells({dirtyCode("sql", "", "x\r")}, "\r\n"),
                      "```sql\r\nx\r\n```\r\n"},
        SerializeCase{"EmptyDirtyTextAddsNothing", withCells({dirtyText("a"), dirtyText(""), dirtyText("b")}), "a\nb"},
        SerializeCase{"FrontMatterWithoutLineEndIsFollowedByANewline", withCells({dirtyText("x\n")}, "\n", "---\n---"),
                      "---\n---\nx\n"},
        SerializeCase{"EmptyNewlineMeansLineFeed", withCells({dirtyText("a\r\nb")}, ""), "a\nb"}),
    [](const testing::TestParamInfo<SerializeCase>& param) { return std::string(param.param.name); });

// Only cell 1 is rewritten, and its "\n" body comes out with the document's "\r\n". The front
// matter, the trailing blanks in "intro  \r\n" and the unterminated "tail" keep their original
// bytes.
TEST(SerializeTest, UnchangedCellsKeepTheirBytesBesideDirtyOnes) {
  Document document = parse("---\r\nx: 1\r\n---\r\nintro  \r\n```sql\r\nSELECT 1;\r\n```\r\ntail");
  ASSERT_EQ(document.cells.size(), 3u);
  document.cells[1].body = "SELECT 2;\n";
  document.cells[1].dirty = true;
  EXPECT_EQ(serialize(document), "---\r\nx: 1\r\n---\r\nintro  \r\n```sql\r\nSELECT 2;\r\n```\r\ntail");
}

// Bodies that contain fence-like lines must survive a write and a re-parse unchanged, with either
// newline. The chosen fence length must therefore keep inner backtick lines from closing the
// block.
TEST(SerializeTest, RewrittenCodeCellParsesBackToTheSameCell) {
  const std::vector<std::string> bodies = {"",         "x\n",   "```\n",      "````sql\n",
                                           "   ```\n", "~~~\n", "a\n\n\nb\n", "`\n``\n"};
  for (const std::string& body : bodies) {
    for (const char* newline : {"\n", "\r\n"}) {
      const Document original = withCells({dirtyCode("sql", "k=v", body)}, newline);
      const Document reread = parse(serialize(original));
      ASSERT_EQ(reread.cells.size(), 1u) << body;
      EXPECT_EQ(reread.cells[0].lang, "sql");
      EXPECT_EQ(reread.cells[0].info, "k=v");
      EXPECT_EQ(reread.cells[0].body, body);
    }
  }
}

TEST(FenceTest, LongestBacktickRunLooksAtLineStartsOnly) {
  EXPECT_EQ(longestBacktickRun(""), 0u);
  EXPECT_EQ(longestBacktickRun("a ``` b\n"), 0u);
  // Runs are counted only at line starts after at most three spaces. Here the runs are 2 and 4,
  // and the five-backtick line is ignored because of its four-space indent, so the result is 4.
  EXPECT_EQ(longestBacktickRun("``\n   ````x\n    `````"), 4u);
  EXPECT_EQ(longestBacktickRun("x\n``````"), 6u);
}

// Only a final "\r\n" or "\n" counts as a line end. A lone "\r" is kept, as in "c\r", and
// "a\r\r\nb" keeps its first "\r" as content.
TEST(LinesTest, WithNewlinesConvertsEveryLineEnd) {
  EXPECT_EQ(withNewlines("a\r\nb\nc\r", "\r\n"), "a\r\nb\r\nc\r");
  EXPECT_EQ(withNewlines("a\r\r\nb", "\n"), "a\r\nb");
  EXPECT_EQ(withNewlines("a\r\r\nb", "\r\n"), "a\r\r\nb");
}

TEST(LinesTest, SplitLinesKeepsLineEnds) {
  EXPECT_EQ(splitLines(""), std::vector<std::string_view>{});
  EXPECT_EQ(splitLines("a\r\n\nb"), (std::vector<std::string_view>{"a\r\n", "\n", "b"}));
  EXPECT_EQ(lineContent("x\r\n"), "x");
  // A trailing lone "\r" is removed as a line end, so "x\r\r" keeps only its first "\r".
  EXPECT_EQ(lineContent("x\r\r"), "x\r");
}

}  // namespace
}  // namespace tovrel::document
