/*
 * Checks the line codec used with the Go worker: encodeLine writes one JSON object per line,
 * escaping markup characters and U+2028 and replacing bad UTF-8. fromJson keeps whole numbers as
 * integers only while they fit int64, and finiteOrNull turns NaN and infinities into null at any
 * depth.
 */
#include "core/gocell/wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tovrel::gocell {
namespace {

using nlohmann::json;

TEST(Wire, LinesEscapeMarkupCharactersAndStayValidJSON) {
  json message{{"op", "eval"}, {"code", "if a < b && c > d {}\u2028\n"}};
  std::string line = encodeLine(message);
  // Keys come out sorted, code before op, and the line ends in a line feed.
  EXPECT_EQ(line, "{\"code\":\"if a \\u003c b \\u0026\\u0026 c \\u003e d {}\\u2028\\n\",\"op\":\"eval\"}\n");
  EXPECT_EQ(json::parse(line), message);
  // Invalid UTF-8 is replaced, not an error.
  std::string broken = encodeLine(json{{"code", std::string("a\xff")}});
  EXPECT_EQ(json::parse(broken)["code"], "a\xEF\xBF\xBD");
}

TEST(Wire, FromJSONGivesIntegersInRangeAndDoublesOtherwise) {
  json in = json::parse(R"([12, -9223372036854775808, 9223372036854775808, 1.5, "7", true, null,
                            [3, [4.25]], {"n": 1}])");
  json out = fromJson(in);
  EXPECT_TRUE(out[0].is_number_integer());
  EXPECT_EQ(out[0].get<int64_t>(), 12);
  EXPECT_EQ(out[1].get<int64_t>(), std::numeric_limits<int64_t>::min());
  // 9223372036854775808 is one past the int64 maximum, so it becomes a double.
  EXPECT_TRUE(out[2].is_number_float());  // past the signed range
  EXPECT_DOUBLE_EQ(out[2].get<double>(), 9223372036854775808.0);
  EXPECT_DOUBLE_EQ(out[3].get<double>(), 1.5);
  EXPECT_TRUE(out[4].is_string());
  EXPECT_TRUE(out[5].is_boolean());
  EXPECT_TRUE(out[6].is_null());
  EXPECT_TRUE(out[7][0].is_number_integer());
  EXPECT_DOUBLE_EQ(out[7][1][0].get<double>(), 4.25);
  EXPECT_EQ(out[8], (json{{"n", 1}}));
}

TEST(Wire, NonFiniteDoublesBecomeNull) {
  json row = json::array({1.0, std::nan(""), std::numeric_limits<double>::infinity(),
                          json::array({-std::numeric_limits<double>::infinity()}), "NaN"});
  json out = finiteOrNull(row);
  // The string "NaN" stays text; only numbers are replaced.
  EXPECT_EQ(out, json::parse(R"([1.0, null, null, [null], "NaN"])"));
}

}  // namespace
}  // namespace tovrel::gocell
