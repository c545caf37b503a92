/*
 * Tests parseInfo, which splits an info string at blanks and tabs into key=value words. It also
 * tests delimiter, which picks the CSV separator from a given sep value or else from the first
 * line of the text.
 */
#include "core/db/csv_info.h"

#include <gtest/gtest.h>

namespace tovrel::db {
namespace {

TEST(CsvInfo, ParsesWordsIntoKeysAndValues) {
  // A repeated key keeps its last value, and a word without = maps to an empty value. Only the
  // first = splits, so formula gets a=b.
  auto info = parseInfo("  table=people\tsep=;  pk=id flag table=kunden formula=a=b ");
  std::map<std::string, std::string> expected = {
      {"table", "kunden"}, {"sep", ";"}, {"pk", "id"}, {"flag", ""}, {"formula", "a=b"}};
  EXPECT_EQ(info, expected);
  EXPECT_TRUE(parseInfo("").empty());
  EXPECT_TRUE(parseInfo(" \t ").empty());
}

struct DelimiterCase {
  std::string sep;
  std::string text;
  std::string expected;
};

TEST(CsvInfo, ChoosesTheSeparator) {
  // Both tab and \t name the tab character, and only the first character of sep counts. Without
  // sep, the most frequent of comma, semicolon and tab in the first line wins. For example,
  // a;b;c,d has two semicolons to one comma, and a\tb\tc;d;e ties tab with semicolon, so semicolon
  // is kept.
  const DelimiterCase cases[] = {
      // A given sep decides.
      {"tab", "a,b\n", "\t"},
      {"\\t", "a,b\n", "\t"},
      {";", "a,b\n", ";"},
      {"|x", "a,b\n", "|"},
      {"\xC2\xA7rest", "a,b\n", "\xC2\xA7"},  // the first character, not its first byte
      {"\xFF", "a,b\n", "\xFF"},
      // Otherwise the first line decides; ties keep comma, then semicolon.
      {"", "ID;Preis\n1;2,50\n", ";"},
      {"", "a,b;c\n", ","},
      {"", "a;b;c,d\n", ";"},
      {"", "a\tb\tc;d;e\n", ";"},
      {"", "a\tb\tc\tx;y,z\n", "\t"},
      {"", "a\tb\n", "\t"},
      {"", "abc\n", ","},
      {"", "", ","},
      {"", "a;b\nc,d,e,f,g\n", ";"},
  };
  for (const DelimiterCase& c : cases) {
    EXPECT_EQ(delimiter(c.sep, c.text), c.expected) << "sep=" << c.sep << " text=" << c.text;
  }
}

}  // namespace
}  // namespace tovrel::db
