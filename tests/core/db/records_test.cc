/*
 * Checks how StatementResult and Error turn into JSON, and how valueFromJson turns JSON back into
 * a Value. The expected dumps list keys in alphabetical order because nlohmann::json keeps object
 * keys sorted, so the strings do not show the order in which fields are written. fullResult sets
 * every field so that every key appears, while the bare result shows which keys disappear when
 * they are left unset.
 */
#include "core/db/records.h"

#include <gtest/gtest.h>

#include <limits>

namespace tovrel::db {
namespace {

StatementResult fullResult() {
  StatementResult result;
  result.statement = "INSERT INTO t VALUES (1) RETURNING *;";
  result.offset = 12;
  result.verb = "INSERT";
  result.object = "TABLE";
  result.name = "t";
  result.hasRows = true;
  result.columns = {"a", "b"};
  // Across the three rows, each Value alternative appears once: integer, double, a string with a
  // newline and quotes, a Blob, null and a boolean.
  result.rows = {{int64_t{1}, 0.5}, {std::string("x\n\"y\""), Blob{3}}, {nullptr, true}};
  result.truncated = true;
  result.changes = 3;
  result.lastInsertId = 9;
  result.millis = 1.25;
  return result;
}

TEST(RecordsTest, ResultKeysAndOmissions) {
  // A Blob is written as an object with a single blob key, here {"blob":3}.
  EXPECT_EQ(nlohmann::json(fullResult()).dump(),
            R"({"changes":3,"columns":["a","b"],"hasRows":true,"lastInsertId":9,"millis":1.25,)"
            R"("name":"t","object":"TABLE","offset":12,"rows":[[1,0.5],["x\n\"y\"",{"blob":3}],)"
            R"([null,true]],"statement":"INSERT INTO t VALUES (1) RETURNING *;","truncated":true,)"
            R"("verb":"INSERT"})");
  StatementResult bare;
  bare.statement = "SELECT 1 WHERE 0";
  bare.verb = "SELECT";
  bare.hasRows = true;
  // With only statement, verb and hasRows set, changes, millis and offset still appear at their
  // zero values. Columns, rows, truncated, lastInsertId, name and object are left out.
  EXPECT_EQ(nlohmann::json(bare).dump(),
            R"({"changes":0,"hasRows":true,"millis":0.0,"offset":0,"statement":"SELECT 1 WHERE 0",)"
            R"("verb":"SELECT"})");
}

TEST(RecordsTest, ErrorKeysAndParams) {
  Error error;
  error.code = "sql";
  error.message = "near \"SELEC\": syntax error";
  error.statement = "SELEC 2;";
  error.offset = 10;
  error.length = 8;
  EXPECT_EQ(nlohmann::json(error).dump(),
            R"({"code":"sql","length":8,"message":"near \"SELEC\": syntax error","offset":10,)"
            R"("statement":"SELEC 2;"})");
  // params is written only while it holds something, and setting it back to null removes the key
  // again.
  error.params = {{"line", 3}, {"column", "b"}};
  EXPECT_EQ(nlohmann::json(error)["params"], (nlohmann::json{{"column", "b"}, {"line", 3}}));
  error.params = nullptr;
  EXPECT_FALSE(nlohmann::json(error).contains("params"));
}

TEST(RecordsTest, ValuesFromJson) {
  EXPECT_EQ(valueFromJson(nullptr), Value(nullptr));
  EXPECT_EQ(valueFromJson(true), Value(true));
  EXPECT_EQ(valueFromJson(-3), Value(int64_t{-3}));
  // The literal is past the int64 range, so a double is expected rather than a wrapped integer.
  EXPECT_EQ(valueFromJson(nlohmann::json::parse("12345678901234567890")), Value(12345678901234567890.0));
  EXPECT_EQ(valueFromJson(1.5), Value(1.5));
  EXPECT_EQ(valueFromJson("t"), Value(std::string("t")));
  EXPECT_EQ(valueFromJson(nlohmann::json{{"blob", 4}}), Value(Blob{4}));
  // A JSON array has no Value alternative of its own, so it comes back as its compact dumped text.
  EXPECT_EQ(valueFromJson(nlohmann::json::array({1, 2})), Value(std::string("[1,2]")));
  // Each alternative must come through a trip to JSON and back unchanged.
  for (const Value& value :
       {Value(nullptr), Value(int64_t{5}), Value(2.5), Value(std::string("s")), Value(Blob{2}), Value(false)}) {
    EXPECT_EQ(valueFromJson(nlohmann::json(value)), value);
  }
}

}  // namespace
}  // namespace tovrel::db
