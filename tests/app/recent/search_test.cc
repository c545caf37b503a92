#include "app/recent/search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

namespace fs = std::filesystem;

// The bytes searchSnippet puts where it cut a line; the tests measure it with size(), so its
// length counts in bytes, not characters.
const std::string kEllipsis = "\xE2\x80\xA6";

class SearchTest : public ::testing::Test {
 protected:
  // Binary mode keeps "\r\n" as written. The temporary stream is flushed and closed at the end of
  // the statement, so the file is complete before the path is returned. Tests that reuse a name
  // overwrite the previous case's file.
  std::string write(const std::string& name, const std::string& content) {
    fs::path path = dir_.path() / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  test_support::TempDir dir_;
};

TEST_F(SearchTest, FindsLinesIgnoringCaseAndSurroundingSpaceOfTheQuery) {
  std::string path = write("a.tovrel",
                           "# Queries\n"
                           "```sql\n"
                           "SELECT 1;\n"
                           "```\n"
                           "nothing here\n"
                           "we select things\r\n"
                           "SeLeCt twice: select\n");
  // All three spellings must give the same answer, which shows the query is trimmed of spaces and
  // tabs and compared without case.
  for (const char* query : {"Select", "  select\t", "SELECT"}) {
    std::vector<SearchFile> found = searchFiles({path}, query);
    ASSERT_EQ(found.size(), 1u) << query;
    const SearchFile& file = found[0];
    EXPECT_EQ(file.path, path);
    EXPECT_EQ(file.name, "a.tovrel");
    EXPECT_EQ(file.title, "Queries");
    // Three hits are far below the cap of 50, so `more` stays false.
    EXPECT_FALSE(file.more);
    ASSERT_EQ(file.hits.size(), 3u);
    EXPECT_EQ(file.hits[0].line, 3);
    EXPECT_EQ(file.hits[0].text, "SELECT 1;");
    EXPECT_EQ(file.hits[1].line, 6);
    EXPECT_EQ(file.hits[1].text, "we select things");  // "\r" removed
    EXPECT_EQ(file.hits[2].line, 7);                   // one hit per line
  }
}

// The file holds only blank lines, so a blank query that was not refused would match them. The
// last query is a two-byte UTF-8 character that must be refused like the others.
TEST_F(SearchTest, BlankQueriesAnswerNothing) {
  std::string path = write("a.md", "   \n\t\n");
  for (const char* query : {"", " ", "\t\n ", "\xC2\xA0"}) {
    EXPECT_TRUE(searchFiles({path}, query).empty()) << query;
  }
}

TEST_F(SearchTest, StopsAtFiftyHitsAndSetsMore) {
  struct Case {
    int matchingLines;
    size_t hits;
    bool more;
  } cases[] = {{49, 49, false}, {50, 50, false}, {51, 50, true}, {60, 50, true}};
  for (const Case& c : cases) {
    std::string text;
    for (int i = 0; i < c.matchingLines; ++i) text += "other\nthe Word " + std::to_string(i) + "\n";
    std::string path = write("many.md", text);
    std::vector<SearchFile> found = searchFiles({path}, "word");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].hits.size(), c.hits) << c.matchingLines;
    EXPECT_EQ(found[0].more, c.more) << c.matchingLines;
    EXPECT_EQ(found[0].hits.back().line, static_cast<int64_t>(2 * c.hits));
    EXPECT_EQ(found[0].hits.back().text, "the Word " + std::to_string(c.hits - 1));
  }
}

// Nothing from the marker line on is searched. onlyInBlock has needle only after the marker, so it
// yields no file. before keeps only its line-1 hit. cutLine has needle after the marker on the
// same line and still gives nothing.
TEST_F(SearchTest, NeverSearchesEmbeddedLibraryBlocks) {
  std::string onlyInBlock = write("embedded.tovrel",
                                  "# Title\ntext\n\n<!-- tovrelkit:embedded -->\n"
                                  "```tovrelkit-lib key=needle@1 sha256=x encoding=gzip+base64\n"
                                  "needle\n```\n");
  std::string before = write("before.tovrel", "needle first\n<!-- tovrelkit:embedded -->\nneedle\n");
  std::string cutLine = write("cut.tovrel", "# T\nsome <!-- tovrelkit:embedded --> needle\n");
  std::vector<SearchFile> found = searchFiles({onlyInBlock, before, cutLine}, "needle");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, before);
  ASSERT_EQ(found[0].hits.size(), 1u);
  EXPECT_EQ(found[0].hits[0].line, 1);
  // The marker itself contains "tovrelkit", so no result here shows the marker line is not matched
  // either.
  EXPECT_EQ(searchFiles({onlyInBlock}, "tovrelkit").size(), 0u);
}

// A missing path, a directory and a FIFO are passed over without failing the call, and c.md drops
// out for lack of a hit. The results keep the input order (b.md before a.md), not name order. A
// file without a heading gets an empty title.
TEST_F(SearchTest, SkipsWhatCannotBeSearchedAndKeepsTheGivenOrder) {
  std::string second = write("b.md", "hit\n");
  std::string first = write("a.md", "# A\nhit\n");
  std::string none = write("c.md", "miss\n");
  fs::create_directory(dir_.path() / "dir.md");
  std::string fifo = (dir_.path() / "pipe.md").string();
  // mkfifo makes a named pipe in the temp dir. The test needs it to exist, so it asserts success.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::vector<std::string> paths = {
      second, (dir_.path() / "missing.md").string(), (dir_.path() / "dir.md").string(), fifo, none, first};
  std::vector<SearchFile> found = searchFiles(paths, "HIT");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].path, second);
  EXPECT_EQ(found[0].title, "");
  EXPECT_EQ(found[1].path, first);
  EXPECT_EQ(found[1].title, "A");
}

TEST_F(SearchTest, FilesLargerThanTwentyMebibytesAreSkipped) {
  // A file of exactly kSearchMaxFileBytes is searched, and one byte more drops the whole file,
  // even though the hit is in its first line.
  for (off_t size : {off_t(kSearchMaxFileBytes), off_t(kSearchMaxFileBytes + 1)}) {
    std::string path = write("big.md", "hit at the start\n");
    ASSERT_EQ(::truncate(path.c_str(), size), 0);  // the rest reads as zero bytes
    EXPECT_EQ(searchFiles({path}, "hit").size(), size == off_t(kSearchMaxFileBytes) ? 1u : 0u) << size;
  }
}

TEST_F(SearchTest, ALineLongerThanEightMebibytesEndsTheScan) {
  struct Case {
    size_t lineBytes;
    std::vector<int64_t> lines;
  } cases[] = {
      {kSearchMaxLineBytes, {1, 2, 3}},
      {kSearchMaxLineBytes + 1, {1}},
  };
  for (const Case& c : cases) {
    std::string long_line(c.lineBytes, 'x');
    // Places "hit" at byte 10 of the long line, so it matches whenever the line is searched.
    long_line.replace(10, 3, "hit");
    std::string path = write("long.md", "hit before\n" + long_line + "\nhit after\n");
    std::vector<SearchFile> found = searchFiles({path}, "hit");
    ASSERT_EQ(found.size(), 1u);
    std::vector<int64_t> lines;
    for (const SearchHit& hit : found[0].hits) lines.push_back(hit.line);
    EXPECT_EQ(lines, c.lines) << c.lineBytes;
  }
}

TEST_F(SearchTest, MatchesLettersBeyondAsciiIgnoringCase) {
  std::string path = write("u.md",
                           "\xC3\x84RGER mit \xC3\x9C"
                           "BER\n"                                       // ÄRGER mit ÜBER
                           "\xD0\x9C\xD0\x98\xD0\xA0\n"                  // МИР
                           "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91\n"  // ΣΟΦΙΑ
                           "bad \xFF\xFE bytes\n");
  struct Case {
    const char* query;
    int64_t line;
  } cases[] = {
      {"\xC3\xA4rger", 1},  // ärger
      {"\xC3\xBC"
       "ber",
       1},                              // über
      {"\xD0\xBC\xD0\xB8\xD1\x80", 2},  // мир
      {"\xCF\x83\xCE\xBF\xCF\x86", 3},  // σοφ
      {"\xFF\xFE", 4},
  };
  for (const Case& c : cases) {
    std::vector<SearchFile> found = searchFiles({path}, c.query);
    ASSERT_EQ(found.size(), 1u) << c.query;
    ASSERT_EQ(found[0].hits.size(), 1u) << c.query;
    EXPECT_EQ(found[0].hits[0].line, c.line) << c.query;
  }
}

// Matching is done line by line, and an inner newline is not trimmed from the query, so text
// spanning two lines is never found.
TEST_F(SearchTest, QueriesSpanningLinesFindNothing) {
  std::string path = write("a.md", "one\ntwo\n");
  EXPECT_TRUE(searchFiles({path}, "one\ntwo").empty());
}

// The window is 160 bytes and starts 53 bytes before the match. For match 500 in 1000 bytes it
// covers 447..607, and both sides get an ellipsis because text was cut there.
TEST(SearchSnippet, CutsLongLinesAroundTheMatch) {
  std::string line(1000, 'a');
  std::string expected = kEllipsis + line.substr(447, 160) + kEllipsis;
  EXPECT_EQ(searchSnippet(line, 500), expected);

  // Line ends are trimmed, "\r" included. The start is clamped at 0: a match at 20 or 53 gives no
  // leading ellipsis, while 54 starts at 1 and gets one. The end is clamped at the line end
  // without moving the start back: match 100 in 161 bytes keeps 47..161, 114 bytes. In the last
  // case the window starts at 100 on four blanks, which are dropped, so 156 'h' remain.
  struct Case {
    std::string line;
    size_t match;
    std::string snippet;
  } cases[] = {
      {"  short line\t", 2, "short line"},
      {std::string(160, 'b') + "\r\r", 10, std::string(160, 'b')},
      {std::string(161, 'c'), 0, std::string(160, 'c') + kEllipsis},
      {std::string(161, 'c'), 100, kEllipsis + std::string(114, 'c')},  // 47..161
      {std::string(300, 'd'), 20, std::string(160, 'd') + kEllipsis},
      {std::string(300, 'e'), 53, std::string(160, 'e') + kEllipsis},
      {std::string(300, 'f'), 54, kEllipsis + std::string(160, 'f') + kEllipsis},
      // blanks after a leading ellipsis are removed, the window is not refilled
      {std::string(100, 'g') + " \t  " + std::string(200, 'h'), 150,
       kEllipsis + std::string(3, 'g') + " \t  " + std::string(153, 'h') + kEllipsis},
      {std::string(100, 'g') + "    " + std::string(200, 'h'), 100 + 53, kEllipsis + std::string(156, 'h') + kEllipsis},
  };
  for (const Case& c : cases) EXPECT_EQ(searchSnippet(c.line, c.match), c.snippet) << c.line;
}

TEST(SearchSnippet, NeverCutsAMultiByteCharacter) {
  std::string line;
  for (int i = 0; i < 500; ++i) line += "\xC3\xA9";  // é: every character two bytes
  // 500 - 53 = 447 is a continuation byte: the window starts at 446 and ends at 608.
  std::string expected = kEllipsis + line.substr(446, 162) + kEllipsis;
  EXPECT_EQ(searchSnippet(line, 500), expected);

  std::string emoji;
  for (int i = 0; i < 100; ++i) emoji += "\xF0\x9F\x98\x80";
  std::string snippet = searchSnippet(emoji, 200);
  // Removes one ellipsis from each end by byte size, leaving the window's own bytes.
  std::string inner = snippet.substr(kEllipsis.size(), snippet.size() - 2 * kEllipsis.size());
  EXPECT_EQ(inner.size() % 4, 0u);
  EXPECT_GE(inner.size(), 160u);
  // Each emoji is 4 bytes. Match 200 gives start 147, inside the character that begins at 144, so
  // the window moves back to 144 and takes whole characters only.
  EXPECT_EQ(inner, emoji.substr(144, inner.size()));
}

// The dump lists keys in sorted order, which is nlohmann::json's default object ordering. An empty
// hits vector must serialise as [], never null.
TEST(SearchFileJson, HasEveryKeyAndHitsNeverNull) {
  // Aggregate order: path, name, title, hits, more.
  SearchFile file{"/d/a.md", "a.md", "T", {}, false};
  nlohmann::json json = file;
  EXPECT_EQ(json.dump(), R"({"hits":[],"more":false,"name":"a.md","path":"/d/a.md","title":"T"})");
  file.hits.push_back({3, "x"});
  json = file;
  EXPECT_EQ(json["hits"].dump(), R"([{"line":3,"text":"x"}])");
}

}  // namespace
}  // namespace tovrel::app
