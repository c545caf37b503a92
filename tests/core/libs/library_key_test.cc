/*
 * Tests the helpers that name library modules: splitting an import specifier into package name and
 * subpath, reading and writing keys of the form name@version/subpath, telling package names from
 * paths and URLs, quoting text for error messages, and the version checks. Each test is a table of
 * cases run in a loop, with the input streamed into the failure message so that a failing row
 * names itself. A scoped name such as "@scope/pkg" always counts as one name of two segments.
 */
#include "core/libs/library_key.h"

#include <gtest/gtest.h>

#include "core/text/quoted.h"

namespace tovrel::libs {
namespace {

// A scoped name keeps both segments, but "@scope" or "@scope/" with no second segment stays whole
// with an empty subpath. For an unscoped name a trailing slash is kept as the subpath: "name/"
// gives "/".
TEST(SplitSpecifier, SeparatesPackageNameAndSubpath) {
  struct Case {
    const char* specifier;
    const char* name;
    const char* subpath;
  } cases[] = {
      {"@scope/name/sub/path", "@scope/name", "/sub/path"},
      {"@scope/name", "@scope/name", ""},
      {"@scope", "@scope", ""},
      {"@scope/", "@scope/", ""},
      {"name", "name", ""},
      {"name/sub/path", "name", "/sub/path"},
      {"name/", "name", "/"},
      {"lodash-es/debounce.js", "lodash-es", "/debounce.js"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    auto [name, subpath] = splitSpecifier(c.specifier);
    EXPECT_EQ(name, c.name) << c.specifier;
    EXPECT_EQ(subpath, c.subpath) << c.specifier;
  }
}

TEST(ParseKey, ReadsNameVersionAndSubpath) {
  struct Case {
    const char* key;
    Spec spec;
  } cases[] = {
      {"@scope/name@1.2.3/sub", {"@scope/name", "1.2.3", "/sub"}},
      {"name@1.0/", {"name", "1.0", ""}},
      {"name@1.0", {"name", "1.0", ""}},
      {"name@^1.2.0/a/b.js", {"name", "^1.2.0", "/a/b.js"}},
      {"name@", {"name", "", ""}},
      {"name@latest", {"name", "latest", ""}},
  };
  for (const Case& c : cases) {
    Result<Spec> parsed = parseKey(c.key);
    // ASSERT ends the test at the first key that fails to parse, so *parsed below is never read
    // from a failed result.
    ASSERT_TRUE(parsed.ok()) << c.key << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.spec) << c.key;
  }
}

TEST(ParseKey, RejectsKeysWithoutAVersionSeparator) {
  struct Case {
    const char* key;
    const char* error;
  } cases[] = {
      {"@scope/name", "invalid library key \"@scope/name\""},
      {"name", "invalid library key \"name\""},
      {"", "invalid library key \"\""},
      {"@", "invalid library key \"@\""},
      {"a\"b\\c\n", "invalid library key \"a\\\"b\\\\c\\n\""},
  };
  for (const Case& c : cases) {
    Result<Spec> parsed = parseKey(c.key);
    ASSERT_FALSE(parsed.ok()) << c.key;
    EXPECT_EQ(parsed.error(), c.error);
  }
}

// key() puts the version between name and subpath, while specifier() leaves it out, giving the
// form an import statement names.
TEST(Spec, KeyAndSpecifierRoundTripThroughParseKey) {
  Spec spec{"@scope/pkg", "1.2.3", "/sub/x.js"};
  EXPECT_EQ(spec.key(), "@scope/pkg@1.2.3/sub/x.js");
  EXPECT_EQ(spec.specifier(), "@scope/pkg/sub/x.js");
  Result<Spec> parsed = parseKey(spec.key());
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(*parsed, spec);
}

// Going by the cases, anything starting with "." or "/" and anything with "://" is not bare. A
// prefix with a colon but no slashes, as in "node:fs", still counts as bare, and the empty string
// does not.
TEST(IsBare, TrueOnlyForPackageNames) {
  struct Case {
    const char* specifier;
    bool bare;
  } cases[] = {
      {"lodash", true},
      {"@scope/name/sub", true},
      {"./util.js", false},
      {"../up.js", false},
      {".hidden", false},
      {"/abs/path.js", false},
      {"https://cdn.example/x.js", false},
      {"data://x", false},
      {"", false},
      {"node:fs", true},
  };
  for (const Case& c : cases) EXPECT_EQ(isBare(c.specifier), c.bare) << c.specifier;
}

TEST(Quoted, EscapesLikeGoQuoting) {
  struct Case {
    std::string text;
    const char* quoted;
  } cases[] = {
      {"plain", "\"plain\""},
      {"tab\there", "\"tab\\there\""},
      {std::string("nul\0x", 5), "\"nul\\x00x\""},
      {"\x7f", "\"\\x7f\""},
      {"bad\xff", "\"bad\\xff\""},
      {"\xc3", "\"\\xc3\""},                    // truncated sequence
      {"\xc0\xaf", "\"\\xc0\\xaf\""},           // overlong encoding
      {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},  // surrogate
      {"K\xc3\xa4se \xf0\x9f\x98\x80", "\"K\xc3\xa4se \xf0\x9f\x98\x80\""},
      {"\xc2\xa0", "\"\\u00a0\""},  // no-break space is not shown as it is
      {"\xef\xbb\xbf", "\"\\ufeff\""},
  };
  for (const Case& c : cases) EXPECT_EQ(text::quoted(c.text), c.quoted);
}

// Any mix of leading ^, ~, v and = is skipped and the digits up to the first non-digit are kept.
// ">" is not skipped, so ">=1.2.0" gives ">=1". A word with no digits, such as "latest", comes
// back whole, and "^" alone gives "".
TEST(MajorOf, TakesTheFirstNumberAfterRangeSigns) {
  struct Case {
    const char* version;
    const char* major;
  } cases[] = {
      {"1.4.0", "1"}, {"^1.4.0", "1"},      {"~2.0.1", "2"},    {"v3.1", "3"}, {"=4.0.0", "4"}, {"^~v=10.2", "10"},
      {"5", "5"},     {"latest", "latest"}, {">=1.2.0", ">=1"}, {"", ""},      {"^", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(majorOf(c.version), c.major) << c.version;
  // The front matter's and the registry's forms of the same major compare equal; another major differs.
  EXPECT_EQ(majorOf("^1.4.0"), majorOf("1.9.0"));
  EXPECT_NE(majorOf("^1.4.0"), majorOf("2.0.1"));
}

// Prerelease and build parts, tags, ranges with spaces and alias forms pass. The empty string, a
// quote, a backslash, newline, tab and DEL are refused.
TEST(IsPinnableVersion, RefusesWhatTheFrontMatterCannotHold) {
  for (const char* good : {"1.2.3", "^1.2.0", "1.0.0-rc.1+build.5", "latest", ">=1 <2", "npm:other@1"})
    EXPECT_TRUE(isPinnableVersion(good)) << good;
  for (const char* bad : {"", "1.0\"", "1.0\\", "1.0\n", "1.0\t", "\x7f"}) EXPECT_FALSE(isPinnableVersion(bad)) << bad;
}

}  // namespace
}  // namespace tovrel::libs
