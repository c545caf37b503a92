/*
 * Tests readCsv, which splits text into CsvRecords of fields using a separator of one character,
 * possibly multi-byte, and can skip leading white space in each field. toVectors copies the
 * records into plain strings for comparison. The cases cover quoting, line ends, blank lines,
 * ragged records, refused separators, errors with their line and column, and fields that stay
 * readable after the records are moved.
 */
#include "core/db/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrel::db {
namespace {

using Records = std::vector<std::vector<std::string>>;

Records toVectors(const CsvRecords& records) {
  Records out;
  // Fields are copied into strings, so comparisons do not depend on how the records store them.
  for (std::size_t i = 0; i < records.size(); ++i) out.emplace_back(records[i].begin(), records[i].end());
  return out;
}

struct ReadCase {
  const char* name;
  std::string text;
  std::string separator;
  bool skipLeadingSpace;
  Records expected;
};

TEST(CsvReader, ReadsRecords) {
  const ReadCase cases[] = {
      {"plain", "a,b\n1,2\n", ",", false, {{"a", "b"}, {"1", "2"}}},
      {"crlf line ends", "a,b\r\n1,2\r\n", ",", false, {{"a", "b"}, {"1", "2"}}},
      {"no final line end", "a,b\n1,2", ",", false, {{"a", "b"}, {"1", "2"}}},
      {"final cr", "a,b\r", ",", false, {{"a", "b"}}},
      {"blank lines skipped", "\n\na\n\r\n\nb\n\n", ",", false, {{"a"}, {"b"}}},
      {"quoted separator, line end, doubled quote",
       "\"a,b\",\"c\nd\",\"e\"\"f\"\n",
       ",",
       false,
       {{"a,b", "c\nd", "e\"f"}}},
      {"crlf inside quotes is data", "\"x\r\ny\"\r\nz\n", ",", false, {{"x\r\ny"}, {"z"}}},
      {"quoted field at end of text", "a,\"b\"", ",", false, {{"a", "b"}}},
      {"quoted field before crlf", "\"a\"\r\n\"\"\r", ",", false, {{"a"}, {""}}},
      {"ragged records", "a,b,c\n1\n1,2,3,4\n", ",", false, {{"a", "b", "c"}, {"1"}, {"1", "2", "3", "4"}}},
      {"empty fields", ",\n,,\n", ",", false, {{"", ""}, {"", "", ""}}},
      {"lone cr is data", "a\rb,c\r,d\n", ",", false, {{"a\rb", "c\r", "d"}}},
      {"leading space kept", " a, b\n", ",", false, {{" a", " b"}}},
      {"line of blanks is a record", "  \n", ",", false, {{"  "}}},
      {"leading space skipped", " a,\t b , \"c,d\"\n", ",", true, {{"a", "b ", "c,d"}}},
      {"unicode space skipped", "\xC2\xA0x,\xE3\x80\x80y\n", ",", true, {{"x", "y"}}},
      {"separator never skipped as space", "a\t\tb\n", "\t", true, {{"a", "", "b"}}},
      {"skipping stops at the line end", "a, \r\nb,  \n", ",", true, {{"a", ""}, {"b", ""}}},
      {"semicolon", "a;b,c\n", ";", false, {{"a", "b,c"}}},
      {"multi-byte separator",
       "a\xC2\xA7"
       "b\xC2\xA9"
       "c\n",
       "\xC2\xA7",
       false,
       {{"a",
         "b\xC2\xA9"
         "c"}}},
      {"empty text", "", ",", false, {}},
  };
  for (const ReadCase& c : cases) {
    auto records = readCsv(c.text, CsvReaderOptions{c.separator, c.skipLeadingSpace});
    ASSERT_TRUE(records.ok()) << c.name << ": " << records.error();
    EXPECT_EQ(toVectors(*records), c.expected) << c.name;
  }
}

struct ErrorCase {
  std::string text;
  bool skipLeadingSpace;
  std::string message;
};

TEST(CsvReader, ReportsErrorsWithLineAndColumn) {
  // Lines and columns count from 1, and columns count characters. A line end inside a quoted field
  // starts a new line. After a closing quote only a separator or a line end may follow, even with
  // skipping on, and an unclosed field is reported where its quote opened.
  const ErrorCase cases[] = {
      {"a,b\nc,d\"e\n", false, "line 2, column 4: bare \" in non-quoted field"},
      {"\"ab\"c\n", false, "line 1, column 5: text after the closing \" of a quoted field"},
      {"\"ab\" ,c\n", true, "line 1, column 5: text after the closing \" of a quoted field"},
      {"\"ab\"\rc\n", false, "line 1, column 5: text after the closing \" of a quoted field"},
      {"a\n\"unclosed\nmore", false, "line 2, column 1: quoted field not closed"},
      {"x,\"a\"\"", false, "line 1, column 3: quoted field not closed"},
      {"\xC3\xA4\xC3\xB6,x\"\n", false, "line 1, column 5: bare \" in non-quoted field"},  // columns count characters
      {"\"a\nb\",c\"\n", false, "line 2, column 5: bare \" in non-quoted field"},
      {" \"a\"\n", false, "line 1, column 2: bare \" in non-quoted field"},
  };
  for (const ErrorCase& c : cases) {
    auto records = readCsv(c.text, CsvReaderOptions{",", c.skipLeadingSpace});
    ASSERT_FALSE(records.ok()) << c.text;
    EXPECT_EQ(records.error(), c.message) << c.text;
  }
}

TEST(CsvReader, RefusesSeparatorsThatCannotSeparate) {
  // readCsv checks the separator before reading, so even valid text fails.
  for (std::string separator : {"", "\"", "\n", "\r"}) {
    auto records = readCsv("a\n", CsvReaderOptions{separator, false});
    ASSERT_FALSE(records.ok());
    EXPECT_EQ(records.error(), "invalid separator");
  }
}

TEST(CsvReader, FieldsSurviveMovingTheRecords) {
  std::string text = "\"a\"\"b\",c\n";
  auto records = readCsv(text, CsvReaderOptions{});
  ASSERT_TRUE(records.ok());
  // The field a"b is unescaped, so its value differs from its text, and it must still read
  // correctly after the move.
  CsvRecords moved = std::move(*records);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0][0], "a\"b");
  // dropFirst removes the first record, and here that was the only one.
  moved.dropFirst();
  EXPECT_TRUE(moved.empty());
}

}  // namespace
}  // namespace tovrel::db
