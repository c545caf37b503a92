/*
 * Tests reading and rewriting the libs mapping in a document's front matter. setLibs rewrites only
 * the libs block and leaves other keys and comments in place; each case also checks that libs
 * reads the written text back as the same map. libs gives an empty map for anything it cannot
 * read, while readLibs reports why. The file also covers the quoting of names and versions, and
 * the exact delimiter lines that frontMatter accepts.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/document/document.h"
#include "core/document/front_matter.h"

namespace tovrel::document {
namespace {

using LibMap = std::map<std::string, std::string>;

// Builds a document with only a front matter and a line end and no cells, so that setLibs and libs
// act on nothing else.
Document withFrontMatter(std::string frontMatter, std::string newline = "\n") {
  Document document;
  document.frontMatter = std::move(frontMatter);
  document.newline = std::move(newline);
  return document;
}

// name labels the generated test; expected is the whole front matter after setLibs.
struct SetLibsCase {
  const char* name;
  std::string frontMatter;
  std::string newline;
  LibMap libs;
  std::string expected;
};

class SetLibsTest : public testing::TestWithParam<SetLibsCase> {};

TEST_P(SetLibsTest, RewritesOnlyTheLibsBlock) {
  const SetLibsCase& c = GetParam();
  Document document = withFrontMatter(c.frontMatter, c.newline);
  setLibs(document, c.libs);
  EXPECT_EQ(document.frontMatter, c.expected);
  // What was written reads back as the same map.
  EXPECT_EQ(libs(document), c.libs);
}

// In "CreatesAFrontMatter", std::map orders "@scope/a" before "b" because '@' sorts before 'b'.
// Both names and versions are quoted where needed, and every line uses the document's "\r\n". An
// empty map removes a front matter that held only libs, and removes the empty and tab-indented
// lines that followed the old block.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetLibsTest,
    testing::Values(
        SetLibsCase{"InsertsBeforeTheClosingLine",
                    "---\ntitle: Demo\n---\n",
                    "\n",
                    {{"lodash-es", "4.17.21"}},
                    "---\ntitle: Demo\nlibs:\n  lodash-es: 4.17.21\n---\n"},
        SetLibsCase{"EmptyMapRemovesAFrontMatterOfOnlyLibs", "---\nlibs:\n  a: 1.0.0\n---\n", "\n", {}, ""},
        SetLibsCase{"EmptyMapWithoutFrontMatterLeavesNone", "", "\n", {}, ""},
        SetLibsCase{"CreatesAFrontMatter",
                    "",
                    "\r\n",
                    {{"b", "1.2"}, {"@scope/a", "^1.2.3"}},
                    "---\r\nlibs:\r\n  \"@scope/a\": \"^1.2.3\"\r\n  b: \"1.2\"\r\n---\r\n"},
        SetLibsCase{"ReplacesTheBlockAndDropsTheEmptyLineAfterIt",
                    "---\n# keep me\nlibs:\n  old: 1.0.0\n\n\tx: y\ntitle: T\n---\n",
                    "\n",
                    {{"new", "2.0.0"}},
                    "---\n# keep me\nlibs:\n  new: 2.0.0\ntitle: T\n---\n"},
        SetLibsCase{
            "KeepsOtherKeysWhenRemoving", "---\nlibs:\n  a: 1.0.0\ntitle: T\n---\n", "\n", {}, "---\ntitle: T\n---\n"},
        SetLibsCase{"KeepsTheClosingLineAsItWas",
                    "---\r\nlibs: {}\r\n...",
                    "\r\n",
                    {{"x", "1.0.0"}},
                    "---\r\nlibs:\r\n  x: 1.0.0\r\n..."},
        SetLibsCase{"BlockRunningIntoTheClosingLine",
                    "---\nlibs:\n  a: 1.0.0\n  \n---\n",
                    "\n",
                    {{"a", "3.0.0"}},
                    "---\nlibs:\n  a: 3.0.0\n---\n"},
        SetLibsCase{"SecondLibsBlockIsDropped",
                    "---\nlibs:\n  a: 1.0.0\nlibs:\n  b: 1.0.0\n---\n",
                    "\n",
                    {{"c", "1.0.0"}},
                    "---\nlibs:\n  c: 1.0.0\n---\n"},
        SetLibsCase{"VersionWithDoubleQuoteStaysReadable",
                    "",
                    "\n",
                    {{"odd", "1\"2"}},
                    "---\nlibs:\n  odd: \"1\\\"2\"\n---\n"}),
    [](const testing::TestParamInfo<SetLibsCase>& param) { return std::string(param.param.name); });

// A document with an empty newline is written with line feeds.
TEST(SetLibsTest, EmptyNewlineMeansLineFeed) {
  Document document = withFrontMatter("", "");
  setLibs(document, {{"a", "1.0.0"}});
  EXPECT_EQ(document.frontMatter, "---\nlibs:\n  a: 1.0.0\n---\n");
}

// Only the front matter changes; the cells serialize as they were parsed.
TEST(SetLibsTest, WholeDocumentKeepsItsCells) {
  Document document = parse("---\ntitle: x\n---\nIntro\n```js\nimport a from 'a';\n```\n");
  setLibs(document, {{"a", "1.0.0"}});
  EXPECT_EQ(serialize(document), "---\ntitle: x\nlibs:\n  a: 1.0.0\n---\nIntro\n```js\nimport a from 'a';\n```\n");
}

// Names starting with '@' or '-', names containing a double quote, and the empty name are quoted.
// Versions are quoted unless they are plain three-part versions with an optional suffix; "1.2" is
// quoted because, bare, it reads back as a number (1.50 reads as "1.5" below).
TEST(FormatLibTest, QuotesWhatYamlWouldReadOtherwise) {
  EXPECT_EQ(formatLibName("lodash-es"), "lodash-es");
  EXPECT_EQ(formatLibName("d3/dist_x.y"), "d3/dist_x.y");
  EXPECT_EQ(formatLibName("@scope/pkg"), "\"@scope/pkg\"");
  EXPECT_EQ(formatLibName("-x"), "\"-x\"");
  EXPECT_EQ(formatLibName("a\"b"), "\"a\\\"b\"");
  EXPECT_EQ(formatLibName(""), "\"\"");
  EXPECT_EQ(formatLibVersion("1.2.3"), "1.2.3");
  EXPECT_EQ(formatLibVersion("1.2.3-beta.1"), "1.2.3-beta.1");
  EXPECT_EQ(formatLibVersion("1.2"), "\"1.2\"");
  EXPECT_EQ(formatLibVersion("^1.2.3"), "\"^1.2.3\"");
  EXPECT_EQ(formatLibVersion("latest"), "\"latest\"");
  EXPECT_EQ(formatLibVersion("1.2.3 || 2.x"), "\"1.2.3 || 2.x\"");
}

// expected is the map libs must return for the front matter.
struct LibsCase {
  const char* name;
  std::string frontMatter;
  LibMap expected;
};

class LibsTest : public testing::TestWithParam<LibsCase> {};

TEST_P(LibsTest, ReadsTheLibsMapping) { EXPECT_EQ(libs(withFrontMatter(GetParam().frontMatter)), GetParam().expected); }

// Bare scalars come back as YAML reads them: 1.50 gives "1.5", 0x10 gives "16", 1e3 gives "1000",
// True gives "true", ~ gives "", and yes stays "yes". Bad YAML, tab indentation, and a libs or top
// level that is not a mapping all give an empty map.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibsTest,
    testing::Values(LibsCase{"NoFrontMatter", "", {}}, LibsCase{"EmptyBody", "---\n---\n", {}},
                    LibsCase{"NoLibsKey", "---\ntitle: x\n---\n", {}},
                    LibsCase{"BareNumberIsItsText",
                             "---\nlibs:\n  a: 2\n  b: 1.50\n  c: 0x10\n  d: 1e3\n---\n",
                             {{"a", "2"}, {"b", "1.5"}, {"c", "16"}, {"d", "1000"}}},
                    LibsCase{"BooleansAndNull",
                             "---\nlibs:\n  a: True\n  b: false\n  c: ~\n  d: yes\n---\n",
                             {{"a", "true"}, {"b", "false"}, {"c", ""}, {"d", "yes"}}},
                    LibsCase{"QuotedTextStaysText",
                             "---\nlibs:\n  \"@s/p\": \"1.10\"\n  q: '2'\n  r: ^1.2.3\n---\n",
                             {{"@s/p", "1.10"}, {"q", "2"}, {"r", "^1.2.3"}}},
                    LibsCase{"FlowMapping", "---\nlibs: {a: 1.0.0, b: \"x\"}\n---\n", {{"a", "1.0.0"}, {"b", "x"}}},
                    LibsCase{"UnreadableYaml", "---\nlibs:\n  a: [1\n---\n", {}},
                    LibsCase{"TabIndentedYaml", "---\nlibs:\n\ta: 1\n---\n", {}},
                    LibsCase{"LibsIsNoMapping", "---\nlibs: [a, b]\n---\n", {}},
                    LibsCase{"TopLevelIsNoMapping", "---\n- libs\n---\n", {}},
                    LibsCase{"CrLfFrontMatter", "---\r\nlibs:\r\n  a: 1.0.0\r\n---\r\n", {{"a", "1.0.0"}}}),
    [](const testing::TestParamInfo<LibsCase>& param) { return std::string(param.param.name); });

// readLibs reads what libs reads, but says why instead of giving nothing, so that callers that
// rewrite the block never drop pins they could not read.
TEST(ReadLibsTest, FailsWhereLibsGivesNothing) {
  struct Case {
    const char* frontMatter;
    const char* error;  // nullptr: reads as Libs does
  } cases[] = {
      {"", nullptr},
      {"---\n---\n", nullptr},
      {"---\n# only a comment\n---\n", nullptr},
      {"---\ntitle: x\nlibs:\n  a: 1.0.0\n---\n", nullptr},
      {"---\nlibs:\n  a: [1\n---\n", "the front matter is not readable YAML: "},
      {"---\nlibs:\n\ta: 1\n---\n", "the front matter is not readable YAML: "},
      {"---\nlibs: [a, b]\n---\n", "the front matter's libs is not a mapping of package names to versions"},
      {"---\nlibs:\n  [a]: 1\n---\n", "the front matter's libs is not a mapping of package names to versions"},
      {"---\n- libs\n---\n", "the front matter is not a YAML mapping"},
      {"---\njust text\n---\n", "the front matter is not a YAML mapping"},
  };
  // A case with no error must give the same map as libs; a failing case must still leave libs
  // empty.
  for (const Case& c : cases) {
    Document document = withFrontMatter(c.frontMatter);
    Result<LibMap> read = readLibs(document);
    if (c.error == nullptr) {
      ASSERT_TRUE(read.ok()) << c.frontMatter << ": " << read.error();
      EXPECT_EQ(read.value(), libs(document)) << c.frontMatter;
    } else {
      ASSERT_FALSE(read.ok()) << c.frontMatter;
      // rfind with position 0 checks that the error starts with the expected text, since YAML read
      // errors go on after the colon with the parser's own details.
      EXPECT_EQ(read.error().rfind(c.error, 0), 0u) << c.frontMatter << ": " << read.error();
      EXPECT_EQ(libs(document), LibMap{}) << c.frontMatter;
    }
  }
}

// The size is the length of the front matter prefix. For example, "---\na\n---\n" is 10 bytes and
// "---\r\n...\r\n" is 5 + 5 bytes. A closing line with no line end still counts (7). Spaces around
// a delimiter, or an opening line that is not first, give 0.
TEST(FrontMatterTest, NeedsExactDelimiterLines) {
  EXPECT_EQ(frontMatter("---\na\n---\nrest").size(), 10u);
  EXPECT_EQ(frontMatter("---\r\n...\r\n").size(), 10u);
  EXPECT_EQ(frontMatter("---\n---").size(), 7u);
  EXPECT_EQ(frontMatter("---").size(), 0u);
  EXPECT_EQ(frontMatter(" ---\n---\n").size(), 0u);
  EXPECT_EQ(frontMatter("---\n --- \n").size(), 0u);
  EXPECT_EQ(frontMatter("x\n---\n---\n").size(), 0u);
}

}  // namespace
}  // namespace tovrel::document
