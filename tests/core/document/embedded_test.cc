/*
 * Tests how libraries are embedded in a document and read back. setEmbedded appends a marker
 * comment and one fenced block per library after the document's text, and with an empty list it
 * takes the marker and blocks out again. embeddedLibs reads the blocks back from a parsed
 * document. Most tests serialize, parse the text again and then compare, so they cover the written
 * form as well as the in-memory cells. twoLibraries and blockText build the libraries and the
 * exact block text each test expects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/document.h"
#include "core/document/embedded.h"
#include "core/libs/block_codec.h"

namespace tovrel::document {
namespace {

// One short source and one 5000-byte source, the second with a scoped key that has a path after
// the version. Hash and body come from libs::hash and libs::encode, so decode can check them
// later.
std::vector<Embedded> twoLibraries() {
  const std::string first = "export const a = 1;\n";
  const std::string second(5000, 'b');
  return {Embedded{"a@1.0.0", libs::hash(first), libs::encode(first)},
          Embedded{"@s/b@2.0.0/sub", libs::hash(second), libs::encode(second)}};
}

// The expected text of one block: the info line with key, sha256 and encoding, then the body with
// each line feed replaced by the given line end, then the closing fence. The same helper therefore
// serves "\r\n" documents.
std::string blockText(const Embedded& lib, const std::string& newline = "\n") {
  std::string body;
  for (const char c : lib.body) {
    if (c == '\n') {
      body += newline;
    } else {
      body.push_back(c);
    }
  }
  return "```tovrelkit-lib key=" + lib.key + " sha256=" + lib.sha + " encoding=gzip+base64" + newline + body + "```" +
         newline;
}

// The last line has no line end, so one is added before the empty line and the marker.
TEST(SetEmbeddedTest, AppendsMarkerAndBlocksAfterAFinalLineEnd) {
  const std::vector<Embedded> libs = twoLibraries();
  Document document = parse("Intro\n```js\nimport 'a';\n```\nNo final line end");
  setEmbedded(document, libs);
  EXPECT_EQ(serialize(document),
            "Intro\n```js\nimport 'a';\n```\nNo final line end\n"
            "\n<!-- tovrelkit:embedded -->\n" +
                blockText(libs[0]) + blockText(libs[1]));
}

TEST(SetEmbeddedTest, ReadsBackWhatWasWritten) {
  const std::vector<Embedded> libs = twoLibraries();
  // Blocks written in "\r\n" must read back with bodies equal to the line-feed originals, and
  // decode must accept each body against its sha.
  for (const char* newline : {"\n", "\r\n"}) {
    Document document = parse(std::string("text") + newline);
    setEmbedded(document, libs);
    const std::string written = serialize(document);
    const std::vector<Embedded> read = embeddedLibs(parse(written));
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t index = 0; index < 2; ++index) {
      EXPECT_EQ(read[index].key, libs[index].key);
      EXPECT_EQ(read[index].sha, libs[index].sha);
      EXPECT_EQ(read[index].body, libs[index].body);
      EXPECT_TRUE(libs::decode(read[index].body, read[index].sha).ok());
    }
  }
}

// Embedding into a document and removing the blocks again gives back its text.
TEST(SetEmbeddedTest, EmbedThenRemoveGivesBackTheDocument) {
  // The cases include a "\r\n" document with front matter, a document that is a single code block,
  // and the empty document.
  const std::vector<std::string> documents = {
      "Intro\n\n```sql\nSELECT 1;\n```\nMore text\n",
      "---\r\nlibs:\r\n  a: 1.0.0\r\n---\r\nText\r\n```js\r\nx\r\n```\r\n",
      "```go\npackage main\n```\n",
      "only text\n",
      "",
  };
  for (const std::string& original : documents) {
    Document document = parse(original);
    setEmbedded(document, twoLibraries());
    Document reread = parse(serialize(document));
    ASSERT_EQ(embeddedLibs(reread).size(), 2u);
    // Removal runs on the re-parsed text, not on the edited cells, so the round trip through
    // written text has to give back the original exactly.
    setEmbedded(reread, {});
    EXPECT_EQ(serialize(reread), original);
    EXPECT_TRUE(embeddedLibs(reread).empty());
  }
}

// Replacing two blocks with one keeps a single marker and a single empty line before it.
TEST(SetEmbeddedTest, ReplacingBlocksKeepsOneMarker) {
  const std::vector<Embedded> libs = twoLibraries();
  Document document = parse("Text\n");
  setEmbedded(document, libs);
  Document reread = parse(serialize(document));
  setEmbedded(reread, {libs[1]});
  EXPECT_EQ(serialize(reread), "Text\n\n<!-- tovrelkit:embedded -->\n" + blockText(libs[1]));
}

TEST(SetEmbeddedTest, RemovingTrimsTheLastTextCellToOneLineEnd) {
  // The three empty lines before the marker are trimmed, leaving "Text\n".
  Document document = parse("Text\n\n\n\n<!-- tovrelkit:embedded -->\n```tovrelkit-lib key=a sha256=b\nQQ==\n```\n");
  setEmbedded(document, {});
  EXPECT_EQ(serialize(document), "Text\n");
}

// A document with no marker is left as it is, including its trailing empty line.
TEST(SetEmbeddedTest, EmptyListOnAPlainDocumentChangesNothing) {
  const std::string original = "a\n```sql\nx\n```\ntrailing\n\n";
  Document document = parse(original);
  setEmbedded(document, {});
  EXPECT_EQ(serialize(document), original);
}

// A block left open at the end would take in the marker and the blocks appended after it.
TEST(SetEmbeddedTest, ClosesABlockLeftOpenAtTheEnd) {
  const std::vector<Embedded> libs = twoLibraries();
  const struct {
    const char* original;
    const char* closed;
  } cases[] = {
      {"```sql\nSELECT 1;", "```sql\nSELECT 1;\n```\n"},
      {"~~~~php `x`\r\n<?php\r\n", "~~~~php `x`\r\n<?php\r\n~~~~\r\n"},
      {"Text\n```\nunlabelled, open\n", "Text\n```\nunlabelled, open\n```\n"},
      {"Text\n~~~\n```sql\n", "Text\n~~~\n```sql\n~~~\n"},
  };
  // Each closing fence repeats the opening fence's character, length and line end. In the last
  // case, "```sql" inside a "~~~" block does not close it, so "~~~" is added.
  for (const auto& c : cases) {
    Document document = parse(c.original);
    const std::size_t cellsBefore = document.cells.size();
    const Cell lastBefore = document.cells.back();
    setEmbedded(document, libs);
    Document reread = parse(serialize(document));
    ASSERT_EQ(embeddedLibs(reread).size(), 2u) << c.original;
    // The body of the cell that was last before embedding must still begin with the same text
    // after the round trip.
    EXPECT_EQ(reread.cells[cellsBefore - 1].body.substr(0, lastBefore.body.size()), lastBefore.body);
    setEmbedded(reread, {});
    EXPECT_EQ(serialize(reread), c.closed);
  }
}

// Taking out a marker that stood inside a line can join backticks into a fence line.
TEST(SetEmbeddedTest, ClosesAFenceLeftOpenByTakingOutTheMarker) {
  // Once the marker between the backticks is taken out, "```" becomes an opening fence, so a
  // closing fence is appended after "more".
  Document document = parse("`<!-- tovrelkit:embedded -->``\nmore\n");
  setEmbedded(document, twoLibraries());
  Document reread = parse(serialize(document));
  EXPECT_EQ(embeddedLibs(reread).size(), 2u);
  setEmbedded(reread, {});
  EXPECT_EQ(serialize(reread), "```\nmore\n```\n");
}

// Taking out a marker before "---" on the first line makes a front matter of what follows.
TEST(SetEmbeddedTest, ReadsTheTextAsItWillBeParsedWhenClosingFences) {
  Document document = parse("<!-- tovrelkit:embedded -->---\n```\n---\ntail\n");
  setEmbedded(document, twoLibraries());
  const Document reread = parse(serialize(document));
  EXPECT_EQ(reread.frontMatter, "---\n```\n---\n");
  EXPECT_EQ(embeddedLibs(reread).size(), 2u);
}

// A later key replaces an earlier one (y@2 wins over x@1), and a word without "=" is skipped. A
// block with no pairs still counts, with an empty key and sha, but a js block with a key does not.
TEST(EmbeddedLibsTest, ReadsInfoPairs) {
  const Document document = parse(
      "```tovrelkit-lib sha256=1 key=x@1 novalue key=y@2 encoding=gzip+base64\nQQ==\n```\n"
      "```tovrelkit-lib\n```\n"
      "```js key=z\n```\n");
  const std::vector<Embedded> libs = embeddedLibs(document);
  ASSERT_EQ(libs.size(), 2u);
  EXPECT_EQ(libs[0].key, "y@2");
  EXPECT_EQ(libs[0].sha, "1");
  EXPECT_EQ(libs[0].body, "QQ==\n");
  EXPECT_EQ(libs[1].key, "");
  EXPECT_EQ(libs[1].sha, "");
}

// The value is everything after the first "=", up to white space. A key with no "=" gives "", the
// last repeated key wins, and "ab" does not match "a".
TEST(InfoValueTest, SplitsAtWhiteSpaceAndTheFirstEquals) {
  EXPECT_EQ(infoValue("a=1\tb=x=y  c", "b"), "x=y");
  EXPECT_EQ(infoValue("a=1 c", "c"), "");
  EXPECT_EQ(infoValue("a=1 a=2", "a"), "2");
  EXPECT_EQ(infoValue("ab=1", "a"), "");
  EXPECT_EQ(infoValue("", "a"), "");
}

}  // namespace
}  // namespace tovrel::document
