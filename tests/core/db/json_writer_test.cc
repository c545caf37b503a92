/*
 * Checks that resultJson, resultsJson and errorJson give exactly the same bytes as
 * nlohmann::json's dump of the same StatementResult or Error. The cases cover awkward text
 * (control characters, an embedded NUL, invalid and cut UTF-8), integer extremes, blobs, special
 * and random doubles, optional keys and error params.
 */
#include "core/db/json_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

namespace tovrel::db {
namespace {

// The string built with an explicit length of 12 keeps its embedded NUL. The last entries mix
// valid multibyte text with bytes that are not valid UTF-8 and with a sequence cut short at the
// end.
const std::vector<std::string> kTexts = {
    "",
    "plain",
    "quote \" backslash \\ slash /",
    "controls \b\f\n\r\t \x01\x1f \x7f",
    std::string("nul \0 inside", 12),
    "ünïcödé 漢字 😀",
    "invalid \xFF bytes \xE2\x82 end",
    "truncated \xF0\x9F",
};

// Every field that is always written holds text needing escapes, or a fraction, so each comparison
// checks the metadata as well as the rows.
StatementResult resultWith(std::vector<Row> rows) {
  StatementResult result;
  result.statement = "SELECT \"x\"\n-- note";
  result.offset = 5;
  result.verb = "SELECT";
  result.hasRows = true;
  result.columns = {"a", "b\tc", "\xFF"};
  result.rows = std::move(rows);
  result.changes = 0;
  result.millis = 0.123;
  return result;
}

TEST(JsonWriterTest, MatchesNlohmannForEveryKindOfValue) {
  std::vector<Row> rows;
  for (const auto& text : kTexts) rows.push_back({text, nullptr, true});
  rows.push_back({int64_t{0}, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()});
  rows.push_back({Blob{0}, Blob{123456}, false});
  // Covers signed zero, the largest and smallest magnitudes, and powers of ten just on either side
  // of 1e16 and of 0.0001, where shortest-form text is easy to get wrong.
  rows.push_back({0.0, -0.0, 1e300, 5e-324, -2.5, 1e16, 1e15, 0.0001, 0.00001});
  rows.push_back({std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()});
  const StatementResult result = resultWith(rows);
  EXPECT_EQ(resultJson(result), nlohmann::json(result).dump());
}

TEST(JsonWriterTest, MatchesNlohmannForRandomDoubles) {
  // The fixed seed keeps the 60000 doubles the same on every run. Raw random bits also reach NaNs,
  // infinities and subnormals, besides ordinary values.
  std::mt19937_64 random(20240301);
  Row row;
  for (int i = 0; i < 20'000; ++i) {
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    row.push_back(value);
    row.push_back(static_cast<double>(i) * 0.37);
    row.push_back(1.0 / (i + 1));
  }
  const StatementResult result = resultWith({row});
  EXPECT_EQ(resultJson(result), nlohmann::json(result).dump());
}

TEST(JsonWriterTest, MatchesNlohmannForOptionalKeys) {
  StatementResult full = resultWith({{int64_t{1}}});
  full.object = "TABLE";
  full.name = "t";
  full.truncated = true;
  full.lastInsertId = -7;
  full.changes = 3;
  StatementResult bare;
  // A default StatementResult and one with no rows check that missing optional keys are left out
  // the same way. An empty list must give [].
  const std::vector<StatementResult> results = {full, bare, resultWith({})};
  for (const StatementResult& result : results) EXPECT_EQ(resultJson(result), nlohmann::json(result).dump());
  EXPECT_EQ(resultsJson(results), nlohmann::json(results).dump());
  EXPECT_EQ(resultsJson({}), "[]");
}

TEST(JsonWriterTest, MatchesNlohmannForErrors) {
  Error error;
  error.code = "sql";
  error.message = "near \"SELEC\": syntax error";
  error.statement = "SELEC 2;";
  error.offset = 10;
  error.length = 8;
  EXPECT_EQ(errorJson(error), nlohmann::json(error).dump());
  // Params with a nested array, a null and a string that needs escaping must serialise
  // identically, and so must an empty params object.
  error.params = {{"line", 3}, {"column", "b\n"}, {"values", {1, "x", nullptr}}};
  EXPECT_EQ(errorJson(error), nlohmann::json(error).dump());
  error.message = "bad \xFF byte";
  error.params = nlohmann::json::object();
  EXPECT_EQ(errorJson(error), nlohmann::json(error).dump());
}

}  // namespace
}  // namespace tovrel::db
