// A parsed cell whose source is its body between its fence lines keeps only the fence lines;
// these tests pin that its raw bytes stay the source through copies, moves, JSON and the
// edits the document code makes, and that cells whose body differs from their source keep
// the source whole.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/document/document.h"
#include "core/document/json.h"

namespace tovrel::document {
namespace {

// The raw texts of every cell, front matter first.
std::vector<std::string> rawTexts(const Document& document) {
  std::vector<std::string> texts = {document.frontMatter};
  for (const Cell& cell : document.cells) texts.push_back(cell.raw());
  return texts;
}

TEST(CellRawTest, RawIsTheSourceWhateverTheBodyIs) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> raws;  // per cell
  };
  const std::vector<Case> cases = {
      {"plain text", "a\nb\n", {"a\nb\n"}},
      {"text with \\r\\n", "a\r\nb\n", {"a\r\nb\n"}},
      {"text with a lone \\r", "a\rb\n", {"a\rb\n"}},
      {"closed block", "x\n```sql\nq\n```\ny\n", {"x\n", "```sql\nq\n```\n", "y\n"}},
      {"empty block", "```sql\n```\n", {"```sql\n```\n"}},
      {"indented block", "  ```sql\n  q\n   r\n  ```\n", {"  ```sql\n  q\n   r\n  ```\n"}},
      {"indented block, nothing to take off", " ```sql\nq\n ```\n", {" ```sql\nq\n ```\n"}},
      {"\\r\\n inside a block", "```sql\r\nq\r\n```\r\n", {"```sql\r\nq\r\n```\r\n"}},
      {"lone \\r inside a block", "```sql\nq\rr\n```\n", {"```sql\nq\rr\n```\n"}},
      {"unclosed, no final line end", "```sql\nq", {"```sql\nq"}},
      {"unclosed, ends in \\r", "```sql\nq\r", {"```sql\nq\r"}},
      {"unclosed with final line end", "```sql\nq\n", {"```sql\nq\n"}},
      {"tilde fence, closing line with spaces", "~~~js\nq\n~~~~  \n", {"~~~js\nq\n~~~~  \n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Document document = parse(c.input);
    ASSERT_EQ(document.cells.size(), c.raws.size());
    for (std::size_t index = 0; index < c.raws.size(); ++index) {
      const Cell& cell = document.cells[index];
      EXPECT_EQ(cell.raw(), c.raws[index]);
      EXPECT_EQ(cell.rawSize(), c.raws[index].size());
      std::string appended = "<";
      cell.appendRaw(appended);
      EXPECT_EQ(appended, "<" + c.raws[index]);
    }
  }
}

TEST(CellRawTest, SurvivesCopiesMovesAndJson) {
  const std::string text = "---\na: 1\n---\nIntro\n```sql\nSELECT 1;\n```\n~~~js\nx\n~~~\nEnd\r\n";
  const Document parsed = parse(text);
  const std::vector<std::string> expected = rawTexts(parsed);

  Document copied = parsed;
  EXPECT_EQ(rawTexts(copied), expected);
  Document moved = std::move(copied);
  EXPECT_EQ(rawTexts(moved), expected);
  std::vector<Cell> cells = moved.cells;
  cells.insert(cells.begin(), Cell{});  // the vector moves its cells
  for (std::size_t index = 1; index < cells.size(); ++index) EXPECT_EQ(cells[index].raw(), expected[index]);

  const Result<Document> fromJson = documentFromJson(nlohmann::json(parsed));
  ASSERT_TRUE(fromJson.ok()) << fromJson.error();
  EXPECT_EQ(rawTexts(*fromJson), expected);
  EXPECT_EQ(nlohmann::json(*fromJson).dump(), nlohmann::json(parsed).dump());
}

TEST(CellRawTest, KeepRawApartHoldsTheSourceWhenTheBodyChanges) {
  Document document = parse("```sql\nq\n```\ntext\n");
  for (Cell& cell : document.cells) {
    const std::string source = cell.raw();
    cell.keepRawApart();
    cell.body = "changed\n";
    cell.dirty = true;
    EXPECT_EQ(cell.raw(), source);
  }
  EXPECT_EQ(serialize(document), "```sql\nchanged\n```\nchanged\n");
}

// setEmbedded edits the body of the text cell that held the marker and of the last text
// cell; their raw texts stay what was read.
TEST(CellRawTest, SetEmbeddedLeavesTheSourceOfEditedCells) {
  const std::string text = "Intro\n```sql\nq\n```\nTail\n\n\n<!-- tovrelkit:embedded -->\n";
  Document document = parse(text);
  const std::vector<std::string> before = rawTexts(document);
  setEmbedded(document, {});
  ASSERT_EQ(document.cells.size(), 3u);
  EXPECT_TRUE(document.cells[2].dirty);
  EXPECT_EQ(document.cells[2].raw(), before[3]);
  EXPECT_EQ(serialize(document), "Intro\n```sql\nq\n```\nTail\n");

  Document unterminated = parse("Intro\n```sql\nq\n```\nTail");
  setEmbedded(unterminated, {Embedded{"a@1.0.0", std::string(64, '0'), "QQ==\n"}});
  EXPECT_EQ(unterminated.cells[2].raw(), "Tail");
}

}  // namespace
}  // namespace tovrel::document
