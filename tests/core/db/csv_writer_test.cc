/*
 * Checks the CSV export. csvValue turns one Value into field text for a given separator, and
 * writeCsv writes a header and rows to a ByteSink in a standard or an excel flavour. The case
 * tables pin the exact output bytes, including quoting, padding and line endings. RecordingSink
 * then captures each separate write, to check how output is buffered and that the first failed
 * write ends the export. FileSink is checked last, against a real temporary file and against a
 * path that cannot be opened.
 */
#include "core/db/csv_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/db/csv_sink.h"

namespace tovrel::db {
namespace {

TEST(CsvValue, WritesDisplayValues) {
  struct Case {
    Value value;
    char separator;
    std::string expected;
  };
  // A ';' separator turns doubles to a decimal comma, while text is left as given, so "2.5" stays.
  // Doubles are always written in full positional form without an exponent: 1e21 becomes a 1 and
  // 21 zeros, 1.5e-7 becomes 0.00000015, and the smallest subnormal gives 323 zeros before its 5.
  // Null gives an empty field, and a blob shows only its size.
  const Case cases[] = {
      {2.5, ',', "2.5"},
      {2.5, ';', "2,5"},
      {-1.25, ';', "-1,25"},
      {std::string("2.5"), ';', "2.5"},
      {nullptr, ',', ""},
      {Blob{5}, ',', "<BLOB 5 bytes>"},
      {int64_t{-42}, ';', "-42"},
      {0.1, ',', "0.1"},
      {-0.0, ',', "-0"},
      {3.0, ',', "3"},
      {1e21, ',', "1" + std::string(21, '0')},
      {1.5e-7, ',', "0.00000015"},
      {1.5e-7, ';', "0,00000015"},
      {123456.789, ',', "123456.789"},
      {1.7976931348623157e308, ',', "17976931348623157" + std::string(292, '0')},
      {5e-324, ',', "0." + std::string(323, '0') + "5"},
      {INFINITY, ',', "Inf"},
      {-INFINITY, ';', "-Inf"},
      {NAN, ',', "NaN"},
      {true, ',', "true"},
      {false, ',', "false"},
  };
  for (const Case& c : cases) EXPECT_EQ(csvValue(c.value, c.separator), c.expected) << c.expected;
}

TEST(CsvValue, DoublesReadBackExactly) {
  // Each value must come back bit for bit through strtod without any exponent, so the positional
  // form needs enough digits. The literal 9007199254740993.0 already rounds to a neighbouring
  // double when compiled, and that double is what must read back.
  for (double value : {0.1, 1.0 / 3, 2.0 / 3e10, 6.02214076e23, 1e-5, 123.456e-30, 9007199254740993.0}) {
    std::string text = csvValue(value, ',');
    EXPECT_EQ(text.find('e'), std::string::npos) << text;
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
}

struct WriteCase {
  const char* name;
  std::vector<std::string> columns;
  std::vector<Row> rows;
  char separator;
  bool excel;
  std::string expected;
};

TEST(CsvWriter, WritesRecordsOfEitherFlavour) {
  // Quoting follows these cases: a field is quoted for the separator in use, a comma in the
  // standard flavour, double quotes (doubled inside), line breaks, a leading space or tab, or
  // being exactly a backslash and a point; a trailing space alone does not trigger it. Excel turns
  // line breaks inside a field into CR LF, while the standard flavour keeps them as they are. Rows
  // are fitted to the header: under three columns, a row of one value gains two empty fields and a
  // row of four values loses its fourth. A record that would be one empty field is written as "".
  const WriteCase cases[] = {
      {"standard", {"a", "b"}, {{int64_t{1}, std::string("x")}, {2.5, nullptr}}, ',', false, "a,b\n1,x\n2.5,\n"},
      {"excel: mark, CR LF, decimal comma",
       {"a"},
       {{2.5}},
       ';',
       true,
       "\xEF\xBB\xBF"
       "a\r\n2,5\r\n"},
      {"separator quoted only in its flavour", {"t"}, {{std::string("a;b")}}, ',', false, "t\na;b\n"},
      {"separator quoted in excel",
       {"t"},
       {{std::string("a;b")}},
       ';',
       true,
       "\xEF\xBB\xBF"
       "t\r\n\"a;b\"\r\n"},
      {"comma quoted in standard", {"t"}, {{std::string("a,b")}}, ',', false, "t\n\"a,b\"\n"},
      {"leading blank quoted",
       {"t", "u"},
       {{std::string(" x"), std::string("\tx")}},
       ';',
       true,
       "\xEF\xBB\xBF"
       "t;u\r\n\" x\";\"\tx\"\r\n"},
      {"trailing blank not quoted", {"t"}, {{std::string("x ")}}, ',', false, "t\nx \n"},
      {"quotes doubled", {"t"}, {{std::string("say \"hi\"")}}, ',', false, "t\n\"say \"\"hi\"\"\"\n"},
      {"line ends kept in standard", {"t"}, {{std::string("l1\nl2\r")}}, ',', false, "t\n\"l1\nl2\r\"\n"},
      {"line ends for excel",
       {"t"},
       {{std::string("l1\nl2\r\nl3")}},
       ';',
       true,
       "\xEF\xBB\xBF"
       "t\r\n\"l1\r\nl2\r\nl3\"\r\n"},
      {"backslash point quoted",
       {"t"},
       {{std::string("\\.")}, {std::string("\\.x")}},
       ',',
       false,
       "t\n\"\\.\"\n\\.x\n"},
      {"short rows padded, long rows cut",
       {"a", "b", "c"},
       {{int64_t{1}}, {int64_t{1}, int64_t{2}, int64_t{3}, int64_t{4}}},
       ',',
       false,
       "a,b,c\n1,,\n1,2,3\n"},
      {"empty fields bare", {"a", "b"}, {{nullptr, std::string()}}, ',', false, "a,b\n,\n"},
      {"a lone empty field is quoted", {"a"}, {{nullptr}, {}}, ',', false, "a\n\"\"\n\"\"\n"},
      {"header quoted like fields", {"x,y", ""}, {}, ',', false, "\"x,y\",\n"},
      {"booleans and blobs", {"b", "l"}, {{true, Blob{3}}}, ',', false, "b,l\ntrue,<BLOB 3 bytes>\n"},
  };
  // Each case uses a fresh StringSink so that no output carries over from an earlier case.
  for (const WriteCase& c : cases) {
    StringSink sink;
    auto written = writeCsv(sink, c.columns, c.rows, c.separator, c.excel);
    ASSERT_TRUE(written.ok()) << c.name << ": " << written.error();
    EXPECT_EQ(sink.text(), c.expected) << c.name;
  }
}

// Records every write; fails the write numbered failAt (1-based; 0: never).
class RecordingSink : public ByteSink {
 public:
  explicit RecordingSink(int failAt = 0) : failAt_(failAt) {}
  // The bytes are stored before the count is checked, so the failing write is still recorded: with
  // failAt 2 the vector holds two entries.
  Result<void> write(std::string_view bytes) override {
    writes.emplace_back(bytes);
    if (static_cast<int>(writes.size()) == failAt_) return fail("write export.csv: no space left on device");
    return {};
  }
  std::vector<std::string> writes;

 private:
  int failAt_;
};

// The 5000 three-field rows have a text field that is quoted for its comma, and together they fill
// many buffers. The final one-field row is padded to three fields and is the only source of an
// oversized write.
std::vector<Row> manyRows() {
  std::vector<Row> rows;
  for (int64_t i = 0; i < 5000; ++i) rows.push_back({i, std::string("text with, comma"), 0.5 * static_cast<double>(i)});
  rows.push_back({std::string(10000, 'x')});  // larger than the buffer
  return rows;
}

// The splitting is checked by comparison. Joined together, the pieces must equal one StringSink's
// output. No piece may pass 4096 bytes unless it is the large field alone, and more than ten
// writes shows the output really was cut.
TEST(CsvWriter, WritesThroughABufferOf4096Bytes) {
  std::vector<Row> rows = manyRows();
  StringSink whole;
  ASSERT_TRUE(writeCsv(whole, {"i", "t", "r"}, rows, ',', false).ok());

  RecordingSink sink;
  ASSERT_TRUE(writeCsv(sink, {"i", "t", "r"}, rows, ',', false).ok());
  std::string joined;
  for (const std::string& write : sink.writes) {
    if (write.size() > 4096) {
      EXPECT_EQ(write, std::string(10000, 'x'));  // only a field too big for the buffer
    }
    joined += write;
  }
  EXPECT_EQ(joined, whole.text());
  EXPECT_GT(sink.writes.size(), 10u);
}

// With failAt 2, the second write fails. Its error text comes back unchanged, and no third write
// follows, although most rows are still unwritten.
TEST(CsvWriter, StopsAtTheFirstFailedWrite) {
  RecordingSink sink(/*failAt=*/2);
  auto written = writeCsv(sink, {"i", "t", "r"}, manyRows(), ',', false);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "write export.csv: no space left on device");
  EXPECT_EQ(sink.writes.size(), 2u);
}

// The sink is closed inside the block before the file is read back in binary mode, so the mark
// bytes and CR LF are compared exactly as written. A directory that does not exist must make
// create fail, with the path and the system message in its error.
TEST(CsvSink, FileSinkWritesTheFile) {
  std::string path = ::testing::TempDir() + "csv_sink_test.csv";
  {
    auto sink = FileSink::create(path);
    ASSERT_TRUE(sink.ok()) << sink.error();
    ASSERT_TRUE(writeCsv(**sink, {"a"}, {{int64_t{1}}}, ';', true).ok());
    ASSERT_TRUE((*sink)->close().ok());
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(),
            "\xEF\xBB\xBF"
            "a\r\n1\r\n");
  std::remove(path.c_str());

  auto missing = FileSink::create("/nonexistent-dir/x.csv");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "open /nonexistent-dir/x.csv: No such file or directory");
}

}  // namespace
}  // namespace tovrel::db
