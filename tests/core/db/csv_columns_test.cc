/*
 * Tests how CSV cells become typed column values. readInteger and readDouble accept only a whole
 * cell that is a number, with range checks. inferType picks Integer, Real or Text for column 1 of
 * a set of records, ignoring empty and missing cells. duplicates reports the first repeated value
 * and the number of empty cells, and unique tests whether every record holds a distinct value.
 * readColumn reads each number once into a TypedColumn, and convert turns one cell into its stored
 * value. Comparisons follow the column type.
 */
#include "core/db/csv_columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/db/csv_number.h"

namespace tovrel::db {
namespace {

// Data records whose column 1 holds the given cells (nullptr: the record is too short).
class Column {
 public:
  // Each record is x,"cell", so the tested cell is column 1, quoted so that spaces and commas stay
  // part of it. nullptr writes a one-field record, leaving column 1 missing.
  explicit Column(const std::vector<const char*>& cells) {
    for (const char* cell : cells) text_ += cell == nullptr ? "x\n" : std::string("x,\"") + cell + "\"\n";
    auto records = readCsv(text_, CsvReaderOptions{",", true});
    EXPECT_TRUE(records.ok());
    records_ = std::move(*records);
  }
  const CsvRecords& records() const { return records_; }

 private:
  std::string text_;
  CsvRecords records_;
};

// The full int64 range is accepted, with a leading + or zeros. One past either end fails, as do
// decimal points, exponents, underscores, hex, doubled signs and any space.
TEST(CsvNumbers, ReadIntegers) {
  for (const char* text : {"42", "-7", "+7", "0", "007", "9223372036854775807", "-9223372036854775808"}) {
    EXPECT_TRUE(readInteger(text).has_value()) << text;
  }
  EXPECT_EQ(readInteger("+7"), 7);
  EXPECT_EQ(readInteger("-9223372036854775808"), INT64_MIN);
  for (const char* text : {"", "+", "-", "9223372036854775808", "-9223372036854775809", "1.0", "1e3", "1_000", " 1",
                           "0x10", "+-1", "--1", "1 "}) {
    EXPECT_FALSE(readInteger(text).has_value()) << text;
  }
}

// Hex is read only as a float with a p exponent, so "0x10" fails. inf, Infinity and NaN are
// accepted without case, but "nan(1)" is not. Overflow (1e999) and underflow past the smallest
// subnormal (1e-400) fail, while 5e-324 is kept.
TEST(CsvNumbers, ReadDoubles) {
  struct Case {
    const char* text;
    double value;
  };
  const Case good[] = {{"2.5", 2.5},
                       {".5", 0.5},
                       {"5.", 5},
                       {"1e3", 1000},
                       {"-1.5E-3", -0.0015},
                       {"+2", 2},
                       {"0x1.8p1", 3},
                       {"0X1P-2", 0.25},
                       {"-0x1p0", -1},
                       {"inf", INFINITY},
                       {"-Infinity", -INFINITY},
                       {"+INF", INFINITY},
                       {"5e-324", 5e-324}};
  for (const Case& c : good) {
    auto value = readDouble(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
  auto nan = readDouble("NaN");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
  for (const char* text : {"", "2,50", "1e", "0x10", "0x", "0xp1", "0x-1p0", "nan(1)", "infinit", "--1", "+-1", "1.2.3",
                           "1e999", "1e-400", "e5", ".", "- 1", "1 "}) {
    EXPECT_FALSE(readDouble(text).has_value()) << text;
  }
}

TEST(CsvNumbers, ReadIntegersOfEveryLength) {
  // Up to 18 digits take a path without range checks; 19 digits need them.
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"999999999999999999", 999999999999999999},
      {"-999999999999999999", -999999999999999999},
      {"1000000000000000000", 1000000000000000000},
      {"-1000000000000000000", -1000000000000000000},
      {"0000000000000000001", 1},
      {"00000000000000000000000000042", 42},
      {"99999999999999999x", std::nullopt},
      {"9999999999999999999", std::nullopt},
  };
  // Leading zeros do not count toward the length: a 29-character "...42" reads as 42, while 19
  // nines exceed INT64_MAX and fail.
  for (const Case& c : cases) EXPECT_EQ(readInteger(c.text), c.value) << c.text;
}

// The fixed seed 7 makes the numbers repeat on each run. The point goes before, between or after
// the digits, and every third number is negative. The sign check catches all-zero digits that must
// read as -0.
TEST(CsvNumbers, ReadDecimalsAsStrtodDoes) {
  // Decimals of every digit count and point position around the short path's limit of 15
  // digits, against the C library's correctly rounded reading.
  std::mt19937_64 random(7);
  for (int digits = 1; digits <= 18; ++digits) {
    for (int point = 0; point <= digits; ++point) {
      for (int round = 0; round < 20; ++round) {
        std::string text = round % 3 == 0 ? "-" : "";
        for (int i = 0; i < digits; ++i) {
          if (i == point) text += '.';
          text += static_cast<char>('0' + random() % 10);
        }
        if (point == digits) text += '.';
        auto value = readDouble(text);
        ASSERT_TRUE(value.has_value()) << text;
        double expected = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(*value, expected) << text;
        EXPECT_EQ(std::signbit(*value), std::signbit(expected)) << text;
      }
    }
  }
}

// " 7 " still counts as an integer, so cells are trimmed before inference, unlike readInteger. An
// empty cell does not change the type. 20 digits overflow int64 and make the column Real. A column
// of only empty cells, or with no records, is Text.
TEST(CsvColumns, InfersTheColumnType) {
  struct Case {
    std::vector<const char*> cells;
    ColumnType expected;
  };
  const Case cases[] = {
      {{"1", "2.5", ""}, ColumnType::Real},
      {{"1", "2", nullptr, "-3"}, ColumnType::Integer},
      {{" 7 ", "8"}, ColumnType::Integer},
      {{"2,50"}, ColumnType::Text},
      {{"1", "0x1p3"}, ColumnType::Real},
      {{"inf", "1"}, ColumnType::Real},
      {{"2.5", "3"}, ColumnType::Real},  // an integer never replaces REAL
      {{"99999999999999999999"}, ColumnType::Real},
      {{"1", "abc", "2"}, ColumnType::Text},
      {{"", "", nullptr}, ColumnType::Text},
      {{}, ColumnType::Text},
  };
  for (const Case& c : cases) {
    Column column(c.cells);
    EXPECT_EQ(typeName(inferType(column.records(), 1)), typeName(c.expected)) << c.cells.size();
  }
}

// value is the text of the first cell whose value occurs again, with the count of its occurrences.
// Empty and missing cells are counted apart. Text compares after trimming, so "7" and " 7 " match
// but "07" and "+7" do not. Numbers compare by value, and value keeps the first spelling, "07". In
// the Real case no cell is blank, yet empty is 1, so NaN is counted there. 0 and -0.0 are the
// same.
TEST(CsvColumns, FindsTheFirstRepeatedValueAndEmptyCells) {
  struct Case {
    std::vector<const char*> cells;
    ColumnType type;
    Duplicates expected;
  };
  const Case cases[] = {
      // b repeats and comes first, though 7 occurs more often; empty and missing cells count.
      {{"b", "7", "a", " 7", "", "a", "7", nullptr, "b"}, ColumnType::Text, {"b", 2, 2}},
      {{"7", "1", "7", " 7 "}, ColumnType::Text, {"7", 3, 0}},
      {{"7", "07", "+7"}, ColumnType::Text, {"", 0, 0}},
      // Numbers compare as the column stores them.
      {{"3", "07", "1", "+7", "7"}, ColumnType::Integer, {"07", 3, 0}},
      {{"1", "2", "3", ""}, ColumnType::Integer, {"", 0, 1}},
      {{"3", "2", "1"}, ColumnType::Integer, {"", 0, 0}},
      {{"2.5", "1", "1.0", "inf", "Infinity", "NaN"}, ColumnType::Real, {"1", 2, 1}},
      {{"0", "-0.0"}, ColumnType::Real, {"0", 2, 0}},
  };
  for (const Case& c : cases) {
    Column column(c.cells);
    Duplicates found = duplicates(column.records(), 1, c.type);
    EXPECT_EQ(found.value, c.expected.value) << c.cells[0];
    EXPECT_EQ(found.count, c.expected.count) << c.cells[0];
    EXPECT_EQ(found.empty, c.expected.empty) << c.cells[0];
  }
}

// An empty or missing cell makes the column not unique. 7 and 07 clash as integers but not as
// text.
TEST(CsvColumns, UniqueNeedsEveryRecordToHoldADistinctValue) {
  EXPECT_TRUE(unique(Column({"1", "2", "3"}).records(), 1, ColumnType::Integer));
  EXPECT_TRUE(unique(Column({"3", "1", "2"}).records(), 1, ColumnType::Integer));
  EXPECT_FALSE(unique(Column({"1", "", "3"}).records(), 1, ColumnType::Integer));
  EXPECT_FALSE(unique(Column({"1", nullptr, "3"}).records(), 1, ColumnType::Integer));
  EXPECT_FALSE(unique(Column({"1", "2", "1"}).records(), 1, ColumnType::Integer));
  EXPECT_FALSE(unique(Column({"7", "07"}).records(), 1, ColumnType::Integer));
  EXPECT_TRUE(unique(Column({"7", "07"}).records(), 1, ColumnType::Text));
}

// Empty and missing cells read as 0, so the vectors stay aligned with the records. A Text column
// leaves both vectors empty.
TEST(CsvColumns, ReadsEachCellsNumberOnce) {
  Column integers({"1", " -7 ", "", nullptr, "+3"});
  TypedColumn read = readColumn(integers.records(), 1);
  EXPECT_EQ(read.type, ColumnType::Integer);
  EXPECT_EQ(read.integers, (std::vector<int64_t>{1, -7, 0, 0, 3}));
  EXPECT_TRUE(read.reals.empty());

  // The integers before the first real are read again as doubles: -0 stays negative zero.
  Column reals({"-0", "", "3", "2.5", "1e3", nullptr});
  read = readColumn(reals.records(), 1);
  EXPECT_EQ(read.type, ColumnType::Real);
  EXPECT_EQ(read.reals, (std::vector<double>{0, 0, 3, 2.5, 1000, 0}));
  EXPECT_TRUE(std::signbit(read.reals[0]));
  EXPECT_TRUE(read.integers.empty());

  for (const std::vector<const char*>& cells : {std::vector<const char*>{"1", "2.5", "x"}, {"", nullptr}}) {
    read = readColumn(Column(cells).records(), 1);
    EXPECT_EQ(read.type, ColumnType::Text);
    EXPECT_TRUE(read.integers.empty() && read.reals.empty());
  }
}

// duplicates and unique give the same answers from a TypedColumn already read as from the raw
// cells with just the type.
TEST(CsvColumns, KeyChecksOnReadNumbersAgreeWithThoseOnCells) {
  const std::vector<std::vector<const char*>> columns = {
      {"3", "07", "1", "+7", "7"},
      {"1", "2", "3", ""},
      {"3", "2", "1"},
      {"2.5", "1", "1.0", "inf", "Infinity", "NaN"},
      {"0", "-0.0"},
      {"5", nullptr, "5"},
      {"x", "y", "x"},
  };
  for (const std::vector<const char*>& cells : columns) {
    Column column(cells);
    TypedColumn read = readColumn(column.records(), 1);
    Duplicates fromCells = duplicates(column.records(), 1, read.type);
    Duplicates fromNumbers = duplicates(column.records(), 1, read);
    EXPECT_EQ(fromNumbers.value, fromCells.value) << cells[0];
    EXPECT_EQ(fromNumbers.count, fromCells.count) << cells[0];
    EXPECT_EQ(fromNumbers.empty, fromCells.empty) << cells[0];
    EXPECT_EQ(unique(column.records(), 1, read), unique(column.records(), 1, read.type)) << cells[0];
  }
}

// Cells are trimmed, and a blank cell becomes null for any type. Text comes back as a string_view
// of the trimmed text, and "1" under Real becomes 1.0.
TEST(CsvColumns, ConvertsCellsToStoredValues) {
  EXPECT_EQ(convert(" 12 ", ColumnType::Integer), CellValue(int64_t{12}));
  EXPECT_EQ(convert("1", ColumnType::Real), CellValue(1.0));
  EXPECT_EQ(convert("2.5", ColumnType::Real), CellValue(2.5));
  EXPECT_EQ(convert("  ", ColumnType::Real), CellValue(nullptr));
  EXPECT_EQ(convert("", ColumnType::Text), CellValue(nullptr));
  EXPECT_EQ(convert(" x y ", ColumnType::Text), CellValue(std::string_view("x y")));
  EXPECT_EQ(convert("7", ColumnType::Text), CellValue(std::string_view("7")));
}

}  // namespace
}  // namespace tovrel::db
