// Compares Parse with a plain line-by-line reading of the format on large generated
// documents. Parse skips lines that cannot be fences by searching the text in windows; the
// documents here are large enough to put fences, long lines and backticks on both sides of
// window boundaries.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/document/document.h"
#include "core/document/fence.h"
#include "core/document/front_matter.h"
#include "core/document/lines.h"

namespace tovrel::document {
namespace {

std::string withoutCarriageReturns(std::string_view text) {
  std::string out;
  appendWithoutCarriageReturns(out, text);
  return out;
}

// The format read one line at a time, exactly as described, without shortcuts.
Document referenceParse(std::string_view text) {
  Document document;
  document.newline = detectNewline(text);
  const std::size_t frontMatterEnd = frontMatter(text).size();
  document.frontMatter = text.substr(0, frontMatterEnd);
  const std::vector<std::string_view> lines = splitLines(text.substr(frontMatterEnd));
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    Cell cell;
    cell.setRaw(pending);
    cell.body = withoutCarriageReturns(pending);
    document.cells.push_back(cell);
    pending.clear();
  };
  for (std::size_t index = 0; index < lines.size();) {
    const std::optional<FenceOpen> open = parseFenceOpen(lines[index]);
    if (!open) {
      pending += lines[index++];
      continue;
    }
    std::size_t close = index + 1;
    while (close < lines.size() && !isFenceClose(lines[close], *open)) ++close;
    std::string raw;
    std::string body;
    for (std::size_t inner = index; inner < std::min(close + 1, lines.size()); ++inner) {
      raw += lines[inner];
      if (inner == index || inner == close) continue;
      std::string_view line = lines[inner];
      for (std::size_t removed = 0; removed < open->indent && line.starts_with(' '); ++removed) {
        line.remove_prefix(1);
      }
      body += line;
    }
    if (!body.empty() && body.back() != '\n') body += '\n';
    if (isCellLanguage(open->lang)) {
      flush();
      Cell cell;
      cell.kind = Kind::kCode;
      cell.lang = open->lang;
      cell.info = open->info;
      cell.setRaw(raw);
      cell.body = withoutCarriageReturns(body);
      document.cells.push_back(cell);
    } else {
      pending += raw;
    }
    index = close + 1;
  }
  flush();
  return document;
}

std::string generatedDocument(unsigned seed, std::size_t size) {
  std::mt19937 random(seed);
  const std::vector<std::string> lines = {
      "```sql\n",
      "```\n",
      "   ```js title=x\n",
      "~~~\n",
      "~~~~go\n",
      "````\n",
      "  ~~~\n",
      "text with `inline` code\n",
      "a ~ tilde ~~~ inside\n",
      "    ```sql\n",
      "\r\n",
      "\n",
      "``` `x`\n",
      "```php\r\n",
      "---\n",
      "x```\n",
      " `` \n",
  };
  std::string text;
  while (text.size() < size) {
    if (random() % 4 == 0) {
      // A long line that moves the following fences across window boundaries.
      text.append(random() % 40000, "ab `~ "[random() % 6]);
      text += '\n';
    } else {
      text += lines[random() % lines.size()];
    }
  }
  return text;
}

TEST(ParseReferenceTest, AgreesWithALineByLineReadingOnLargeDocuments) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const std::string text = generatedDocument(seed, 150'000 + seed * 5'000);
    const Document expected = referenceParse(text);
    const Document actual = parse(text);
    ASSERT_EQ(actual.frontMatter, expected.frontMatter) << seed;
    ASSERT_EQ(actual.cells.size(), expected.cells.size()) << seed;
    for (std::size_t index = 0; index < expected.cells.size(); ++index) {
      const Cell& a = actual.cells[index];
      const Cell& e = expected.cells[index];
      ASSERT_TRUE(a.kind == e.kind && a.lang == e.lang && a.info == e.info && a.raw() == e.raw() && a.body == e.body)
          << "seed " << seed << ", cell " << index;
    }
    ASSERT_EQ(serialize(actual), text);
  }
}

// Fences and "\r\n" pairs right at, before and after power-of-two offsets, after stretches
// without any fence character: where the windowed search and the piecewise copies hand
// over from one piece to the next.
TEST(ParseReferenceTest, AgreesAroundPowerOfTwoOffsets) {
  for (std::size_t power = 12; power <= 17; ++power) {
    for (std::size_t delta = 0; delta < 7; ++delta) {
      const std::size_t offset = (std::size_t{1} << power) + delta - 3;
      const std::string prefix(offset - 1, 'a');
      const std::string texts[] = {
          prefix + "\n```sql\nx\n```\n",
          prefix + "\n~~~js\n" + std::string(offset, 'b') + "\n~~~\n",
          "```go\n" + prefix + "\n```\ntail\n",
          "```go\n" + prefix + "\n```` \n",
          prefix + "\r\nb\r\n",
          "```sql\r\n" + prefix.substr(8) + "\r\n```\r\n",
      };
      for (const std::string& text : texts) {
        const Document expected = referenceParse(text);
        const Document actual = parse(text);
        ASSERT_EQ(actual.cells.size(), expected.cells.size()) << offset;
        for (std::size_t index = 0; index < expected.cells.size(); ++index) {
          ASSERT_EQ(actual.cells[index].raw(), expected.cells[index].raw()) << offset;
          ASSERT_EQ(actual.cells[index].kind, expected.cells[index].kind) << offset;
          ASSERT_EQ(actual.cells[index].body, expected.cells[index].body) << offset;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tovrel::document
