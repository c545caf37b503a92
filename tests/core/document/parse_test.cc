/*
 * Table-driven checks of `parse`. Each case gives an input, the exact front matter and the exact
 * cells expected from it. The parameterised test compares every field of every cell and confirms
 * that no cell is marked dirty. It also confirms that `serialize` on the untouched document
 * returns the input byte for byte. Two small tests cover which newline a document adopts and which
 * fence words count as cell languages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/document.h"

namespace tovrel::document {
namespace {

// Mirrors the Cell fields the test compares. `raw` holds the exact source bytes. `body` holds the
// content without fence lines, with indentation removed and line ends turned into "\n", as in the
// CRLF case where raw "t\r\n\r\n" has body "t\n\n".
struct ExpectedCell {
  Kind kind;
  std::string lang;
  std::string info;
  std::string body;
  std::string raw;
};

// `name` becomes the gtest case name through the lambda at the end of the instantiation.
// `frontMatter` includes both delimiter lines and their line ends, and is empty when the opening
// is not front matter.
struct ParseCase {
  const char* name;
  std::string input;
  std::string frontMatter;
  std::vector<ExpectedCell> cells;
};

// Separate raw and body are needed only where line ends differ, which is CRLF input.
ExpectedCell text(std::string raw, std::string body) { return {Kind::kText, "", "", std::move(body), std::move(raw)}; }
// For text with only "\n" line ends, body and raw are the same string.
ExpectedCell text(const std::string& raw) { return text(raw, raw); }
// `lang` is the first word after the fence. `info` is the remainder with outer blanks trimmed and
// inner blanks kept: "```sql   title=x  y \n" gives "sql" and "title=x  y".
ExpectedCell code(std::string lang, std::string info, std::string body, std::string raw) {
  return {Kind::kCode, std::move(lang), std::move(info), std::move(body), std::move(raw)};
}

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, MakesTheExpectedCells) {
  const ParseCase& c = GetParam();
  const Document document = parse(c.input);
  EXPECT_EQ(document.frontMatter, c.frontMatter);
  // ASSERT rather than EXPECT, so a wrong count stops the test before the loop indexes past either
  // vector.
  ASSERT_EQ(document.cells.size(), c.cells.size());
  for (std::size_t index = 0; index < c.cells.size(); ++index) {
    // Tags every failure inside the loop with the index of the cell that failed.
    SCOPED_TRACE("cell " + std::to_string(index));
    const Cell& cell = document.cells[index];
    const ExpectedCell& expected = c.cells[index];
    EXPECT_EQ(cell.kind, expected.kind);
    EXPECT_EQ(cell.lang, expected.lang);
    EXPECT_EQ(cell.info, expected.info);
    EXPECT_EQ(cell.body, expected.body);
    EXPECT_EQ(cell.raw(), expected.raw);
    // A freshly parsed cell must be clean, so `serialize` writes its stored raw bytes unchanged.
    EXPECT_FALSE(cell.dirty);
  }
  // Round trip: an unmodified document must serialise back to exactly the input.
  EXPECT_EQ(serialize(document), c.input);
}

// The cases fix these fence rules. Only the listed languages open code cells, so unlabelled,
// uppercase or other-language blocks stay text and hide any fence inside them. A closing fence
// needs the same character, at least the opening length and nothing but trailing blanks. An
// opening may be indented by up to three spaces but not by a tab, and that much indentation is
// removed from each body line. A backtick in the info line stops a backtick fence from opening. An
// unclosed fence runs to the end, and its body still gets a final "\n".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTest,
    testing::Values(
        ParseCase{"WorkedExample",
                  "---\ntitle: Demo\n---\nIntro\n\n```sql\nSELECT 1;\n```\n~~~\nplain\n~~~\nMore\n",
                  "---\ntitle: Demo\n---\n",
                  {text("Intro\n\n"), code("sql", "", "SELECT 1;\n", "```sql\nSELECT 1;\n```\n"),
                   text("~~~\nplain\n~~~\nMore\n")}},
        ParseCase{"Empty", "", "", {}},
        ParseCase{"FrontMatterClosedByDots", "---\na: 1\n...\nx", "---\na: 1\n...\n", {text("x")}},
        ParseCase{
            "FrontMatterWithoutClosingLineIsText", "---\ntitle: x\n\nbody\n", "", {text("---\ntitle: x\n\nbody\n")}},
        ParseCase{"DelimiterWithTrailingBlankIsNoFrontMatter", "--- \na\n---\n", "", {text("--- \na\n---\n")}},
        ParseCase{"ByteOrderMarkBeforeDelimiter", "\xEF\xBB\xBF---\na\n---\n", "", {text("\xEF\xBB\xBF---\na\n---\n")}},
        ParseCase{"UnclosedFenceRunsToTheEnd",
                  "a\n```sql\nSELECT 1;\nSELECT 2;",
                  "",
                  {text("a\n"), code("sql", "", "SELECT 1;\nSELECT 2;\n", "```sql\nSELECT 1;\nSELECT 2;")}},
        ParseCase{"UnclosedEmptyFence", "```js", "", {code("js", "", "", "```js")}},
        ParseCase{"FourBackticksNotClosedByThree",
                  "````sql\n```\nx\n`````\nafter\n",
                  "",
                  {code("sql", "", "```\nx\n", "````sql\n```\nx\n`````\n"), text("after\n")}},
        ParseCase{"IndentationRemovedUpToTheFence",
                  "  ```sql\n    a\n b\nc\n  ```\n",
                  "",
                  {code("sql", "", "  a\nb\nc\n", "  ```sql\n    a\n b\nc\n  ```\n")}},
        ParseCase{"FourSpacesMakeNoFence", "    ```sql\nx\n    ```\n", "", {text("    ```sql\nx\n    ```\n")}},
        ParseCase{"LanguagesAreCaseSensitive",
                  "```SQL\na\n```\n```Sql\nb\n```\n",
                  "",
                  {text("```SQL\na\n```\n```Sql\nb\n```\n")}},
        ParseCase{"InfoSplitAtFirstSpace",
                  "```sql   title=x  y \nq\n```\n",
                  "",
                  {code("sql", "title=x  y", "q\n", "```sql   title=x  y \nq\n```\n")}},
        ParseCase{"BacktickInInfoIsNoFence",
                  "```sql `x`\ny\n```js\nz\n```\n",
                  "",
                  {text("```sql `x`\ny\n"), code("js", "", "z\n", "```js\nz\n```\n")}},
        ParseCase{"TildeFenceMayHoldBackticks",
                  "~~~sql `x`\ny\n~~~\n",
                  "",
                  {code("sql", "`x`", "y\n", "~~~sql `x`\ny\n~~~\n")}},
        ParseCase{"ClosingFenceOfOtherCharacterDoesNotClose",
                  "~~~go\n```\n~~~~  \n",
                  "",
                  {code("go", "", "```\n", "~~~go\n```\n~~~~  \n")}},
        ParseCase{"ClosingLineWithTextDoesNotClose",
                  "```css\n``` x\n```\n",
                  "",
                  {code("css", "", "``` x\n", "```css\n``` x\n```\n")}},
        ParseCase{"NestedBlockStaysInItsUnlabelledOuterBlock",
                  "```\n```sql\nSELECT 1;\n```\nafter\n",
                  "",
                  {text("```\n```sql\nSELECT 1;\n```\nafter\n")}},
        ParseCase{"OtherLanguageBlockIsText",
                  "a\n```python\n```sql\n```\nb\n```php\n<?php\n```",
                  "",
                  {text("a\n```python\n```sql\n```\nb\n"), code("php", "", "<?php\n", "```php\n<?php\n```")}},
        ParseCase{
            "CrLfBodiesAndRawKept",
            "t\r\n\r\n```html\r\n<p>\r\n```\r\nu\r\n",
            "",
            {text("t\r\n\r\n", "t\n\n"), code("html", "", "<p>\n", "```html\r\n<p>\r\n```\r\n"), text("u\r\n", "u\n")}},
        ParseCase{"UnclosedLastLineEndingInCarriageReturn", "```csv\na\r", "", {code("csv", "", "a\n", "```csv\na\r")}},
        ParseCase{"TabBeforeFenceIsNoFence", "\t```sql\nx\n", "", {text("\t```sql\nx\n")}},
        ParseCase{"InvalidUtf8IsKept",
                  "\xFF\xFE\n```sql\n\xC3\x28\n```\n",
                  "",
                  {text("\xFF\xFE\n"), code("sql", "", "\xC3\x28\n", "```sql\n\xC3\x28\n```\n")}},
        ParseCase{"EmbeddedLibraryBlock",
                  "```tovrelkit-lib key=a@1 sha256=ff encoding=gzip+base64\nQUJD\n```\n",
                  "",
                  {code("tovrelkit-lib", "key=a@1 sha256=ff encoding=gzip+base64", "QUJD\n",
                        "```tovrelkit-lib key=a@1 sha256=ff encoding=gzip+base64\nQUJD\n```\n")}}),
    [](const testing::TestParamInfo<ParseCase>& param) { return std::string(param.param.name); });

// The newline is "\r\n" only when the first line end is CRLF, and "\n" otherwise. That includes no
// line end at all and a lone "\r", so "a\rb\n" gives "\n". "\nb\r\n" also gives "\n" because its
// first end is a bare "\n".
TEST(ParseNewlineTest, FollowsTheFirstLineEnd) {
  EXPECT_EQ(parse("").newline, "\n");
  EXPECT_EQ(parse("no line end").newline, "\n");
  EXPECT_EQ(parse("\nb\r\n").newline, "\n");
  EXPECT_EQ(parse("a\r\nb\n").newline, "\r\n");
  EXPECT_EQ(parse("a\rb\n").newline, "\n");
}

// Matching is exact and case-sensitive, so "SQL", the empty word and "sql " with a trailing blank
// are all rejected.
TEST(IsCellLanguageTest, KnowsExactlyTheCellLanguages) {
  for (const char* word : {"sql", "csv", "html", "css", "js", "go", "php", "tovrelkit-lib"}) {
    EXPECT_TRUE(isCellLanguage(word)) << word;
  }
  for (const char* word : {"", "SQL", "javascript", "md", "tovrelkit", "sql "}) {
    EXPECT_FALSE(isCellLanguage(word)) << word;
  }
}

}  // namespace
}  // namespace tovrel::document
