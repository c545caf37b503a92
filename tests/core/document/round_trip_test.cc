#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/document.h"

namespace tovrel::document {
namespace {

// Checks the parser's promises for `text`: the pieces join to the input, no cell is
// empty, no two text cells touch, nothing is dirty, and writing gives back the input.
void expectRoundTrip(const std::string& text) {
  const Document document = parse(text);
  std::string joined = document.frontMatter;
  for (std::size_t index = 0; index < document.cells.size(); ++index) {
    const Cell& cell = document.cells[index];
    ASSERT_NE(cell.rawSize(), 0u) << testing::PrintToString(text);
    ASSERT_FALSE(cell.dirty);
    if (index > 0) {
      ASSERT_FALSE(cell.kind == Kind::kText && document.cells[index - 1].kind == Kind::kText)
          << testing::PrintToString(text);
    }
    joined += cell.raw();
  }
  ASSERT_EQ(joined, text);
  ASSERT_EQ(serialize(document), text);
}

TEST(RoundTripTest, TrickyDocumentsComeBackByteForByte) {
  const std::vector<std::string> documents = {
      "",
      "\n",
      "\r\n",
      "\r",
      "no final line end",
      "mixed\r\nline\nends\r\n\r\n```sql\r\nSELECT 1;\n```\r\nafter\n",
      "\ttabs\t\n```go\n\tfunc main() {}\n```\n",
      "trailing blanks   \n```js   \nx  \n```   \n  \n",
      "```sql\nunclosed\n",
      "```sql\nunclosed without line end",
      "~~~sql\ntilde\n~~~\n~~~\nunlabelled\n~~~\n",
      "   ```css\n   a{}\n  b{}\n   ```\n",
      "```\n```sql\nnested\n```\n```\n",
      "````md\n```sql\ninner\n```\n````\n",
      "---\ntitle: x\n---\n",
      "---\ntitle: x\n---",
      "---\r\nlibs:\r\n  a: \"1\"\r\n---\r\nbody\r\n",
      "---\nunclosed front matter\n",
      "\xEF\xBB\xBF---\na: 1\n---\n",
      "\xFF\xFE\xFD invalid utf-8 \xC3\n```sql\n\x80\x81\n```\n",
      "```sql\n```\n```sql\n```\n",
      "x\n```sql\r\r\ny\r\r\n```\r\r\n",
      "```html\n<p>\n```\n\n<!-- tovrelkit:embedded -->\n```tovrelkit-lib key=a sha256=b\nQQ==\n```\n",
  };
  for (const std::string& text : documents) expectRoundTrip(text);
}

// Every sequence of up to four pieces from a set of fence-like and line-end-like pieces:
// covers the interplay of openings, closings, front matter and line ends exhaustively.
TEST(RoundTripTest, EveryShortCombinationOfTrickyLinesComesBack) {
  const std::vector<std::string> pieces = {
      "---\n",   "...\n", "```sql\n", "```\n", "~~~\n",        "  ```js x\n", "    ```go\n", "````css\n",
      "`````\n", "x\r\n", "\r\n",     "\r",    "~~~php `a`\n", "``` `\n",     "text",
  };
  std::vector<std::size_t> choice;
  std::size_t checked = 0;
  for (std::size_t length = 1; length <= 4; ++length) {
    choice.assign(length, 0);
    while (true) {
      std::string text;
      for (const std::size_t index : choice) text += pieces[index];
      expectRoundTrip(text);
      if (HasFatalFailure()) return;
      ++checked;
      std::size_t position = 0;
      while (position < length && ++choice[position] == pieces.size()) choice[position++] = 0;
      if (position == length) break;
    }
  }
  EXPECT_GT(checked, 50000u);
}

}  // namespace
}  // namespace tovrel::document
