/*
 * Checks Db::query on a database opened with a 300 ms deadline: how each kind of Param is bound
 * and shown, how named and surplus values are matched by position, and how errors come back.
 * QueryTest::SetUp opens a fresh database for each test, so no table or setting carries over from
 * one test to the next. Error cases read QueryOutcome's error fields (code, message, statement,
 * offset, length). Where a run stops partway, they also read the result fields that were filled
 * before the failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/db/db.h"

namespace tovrel::db {
namespace {

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 300 ms deadline is what DeadlineCoversTheQuery expects back as the timeout message.
    auto opened = Db::open(Options{std::chrono::milliseconds(300)});
    ASSERT_TRUE(opened) << opened.error();
    db_ = std::move(*opened);
  }
  std::unique_ptr<Db> db_;
};

TEST_F(QueryTest, BindsEveryKindOfParameterByPosition) {
  // One parameter of each kind: shown is the value read back from the first column, and type is
  // what typeof reports for it.
  struct Case {
    const char* name;
    Param param;
    Value shown;
    const char* type;
  };
  const std::vector<Case> cases = {
      {"null", nullptr, nullptr, "null"},
      {"integer", int64_t{-42}, int64_t{-42}, "integer"},
      {"double", 2.25, 2.25, "real"},
      {"true", true, int64_t{1}, "integer"},
      {"false", false, int64_t{0}, "integer"},
      {"text", std::string("hé"), std::string("hé"), "text"},
      {"text with NUL", std::string("a\0b", 3), std::string("a\0b", 3), "text"},
      {"bytes as text", Bytes{{0x41, 0x42}}, std::string("AB"), "blob"},
      {"binary bytes", Bytes{{0xFF, 0x00, 0x01}}, Blob{3}, "blob"},
      {"empty bytes", Bytes{}, std::string(""), "blob"},
      {"date-time", DateTime{1709287200, 250'000'000, 3600, "CET"}, std::string("2024-03-01 11:00:00.25 +0100 CET"),
       "text"},
  };
  for (const auto& c : cases) {
    // ?1 names the first parameter again, so typeof sees the same bound value. For example, true
    // binds as the integer 1 and reports "integer".
    QueryOutcome outcome = db_->query("SELECT ?, typeof(?1)", {c.param});
    ASSERT_FALSE(outcome.error.has_value()) << c.name << ": " << outcome.error->message;
    ASSERT_EQ(outcome.result.rows.size(), 1u) << c.name;
    EXPECT_EQ(outcome.result.rows[0][0], c.shown) << c.name;
    EXPECT_EQ(outcome.result.rows[0][1], Value(std::string(c.type))) << c.name;
  }
}

// Read plainly, the date-time parameter shows its own offset and zone (11:00 +0100 CET above).
// Stored in a DATETIME column, it reads back as the same instant in UTC: 10:00:00, with no zone.
TEST_F(QueryTest, DateTimeParameterShowsAsUtcInADateColumn) {
  ASSERT_FALSE(db_->exec("CREATE TABLE e(at DATETIME)").error);
  QueryOutcome inserted = db_->query("INSERT INTO e VALUES (?)", {DateTime{1709287200, 0, 3600, "CET"}});
  ASSERT_FALSE(inserted.error.has_value());
  EXPECT_EQ(inserted.result.changes, 1);
  EXPECT_EQ(inserted.result.lastInsertId, 1);
  QueryOutcome read = db_->query("SELECT at FROM e", {});
  EXPECT_EQ(read.result.rows[0][0], Value(std::string("2024-03-01 10:00:00")));
}

// Each mismatch fails before any row with code "sql", and the error spans the whole text: offset
// 0, length equal to the text's size.
TEST_F(QueryTest, ParameterMismatchesFailWithSql) {
  struct Case {
    const char* text;
    std::vector<Param> params;
    std::string message;  // expected part of the message
  };
  const std::vector<Case> cases = {
      {"SELECT ?, ?", {int64_t{1}}, "not enough parameter values"},
      {"SELECT ?3", {}, "not enough parameter values"},
      {"SELECT ?", {Unsupported{"list"}}, "unsupported value of kind list"},
      {"SELECT ?, ?", {int64_t{1}, Unsupported{"object"}}, "parameter 2"},
  };
  for (const auto& c : cases) {
    QueryOutcome outcome = db_->query(c.text, c.params);
    ASSERT_TRUE(outcome.error.has_value()) << c.text;
    EXPECT_EQ(outcome.error->code, "sql") << c.text;
    EXPECT_NE(outcome.error->message.find(c.message), std::string::npos) << outcome.error->message;
    EXPECT_EQ(outcome.error->statement, c.text);
    EXPECT_EQ(outcome.error->offset, 0);
    EXPECT_EQ(outcome.error->length, static_cast<int64_t>(std::string(c.text).size()));
  }
}

TEST_F(QueryTest, ExtraValuesAndNamedParameters) {
  // A surplus value is ignored rather than rejected.
  QueryOutcome extra = db_->query("SELECT ?", {int64_t{1}, int64_t{2}});
  ASSERT_FALSE(extra.error.has_value());
  EXPECT_EQ(extra.result.rows[0], Row{int64_t{1}});
  // Named parameters take values in order of first appearance, and a repeated name reuses its
  // value: :a is 1 both times, @b is 2 and $c is 3.
  QueryOutcome named = db_->query("SELECT :a, @b, $c, :a", {int64_t{1}, int64_t{2}, int64_t{3}});
  ASSERT_FALSE(named.error.has_value());
  EXPECT_EQ(named.result.rows[0], (Row{int64_t{1}, int64_t{2}, int64_t{3}, int64_t{1}}));
}

TEST_F(QueryTest, ScreensEveryStatementOfTheText) {
  // Every statement is checked before any runs, so the DETACH after a harmless SELECT rejects the
  // whole text. That error has an empty message, and its length of 18 covers the full text.
  QueryOutcome outcome = db_->query("SELECT 1; DETACH x", {});
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->code, "attach_forbidden");
  EXPECT_EQ(outcome.error->message, "");
  EXPECT_EQ(outcome.error->statement, "SELECT 1; DETACH x");
  EXPECT_EQ(outcome.error->length, 18);
}

TEST_F(QueryTest, SeveralStatementsRunInOrder) {
  // The two inserts bind 2 and 3 in the order the ? marks appear across statements, so the final
  // sum is 5.
  QueryOutcome outcome =
      db_->query("CREATE TABLE t(a); INSERT INTO t VALUES (?); INSERT INTO t VALUES (?); SELECT sum(a) FROM t",
                 {int64_t{2}, int64_t{3}});
  ASSERT_FALSE(outcome.error.has_value()) << outcome.error->message;
  // Rows come from the last statement, changes add up the two inserts, and verb is taken from the
  // first statement.
  EXPECT_EQ(outcome.result.rows, std::vector<Row>{Row{int64_t{5}}});
  EXPECT_EQ(outcome.result.changes, 2);
  EXPECT_EQ(outcome.result.verb, "CREATE");
}

TEST_F(QueryTest, FailureKeepsTheResultSoFar) {
  // abs of the smallest 64-bit integer overflows while the second row is being made. The result
  // still keeps the verb and the column name set before the failure.
  QueryOutcome outcome = db_->query("SELECT 1 UNION ALL SELECT abs(-9223372036854775807 - 1)", {});
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->code, "sql");
  EXPECT_EQ(outcome.error->message, "integer overflow");
  EXPECT_EQ(outcome.result.verb, "SELECT");
  EXPECT_EQ(outcome.result.columns, std::vector<std::string>{"1"});
}

TEST_F(QueryTest, DeadlineCoversTheQuery) {
  // The recursive CTE has no end condition, so only the deadline stops it.
  QueryOutcome outcome =
      db_->query("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n", {});
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->code, "timeout");
  EXPECT_EQ(outcome.error->message, "300ms");
}

}  // namespace
}  // namespace tovrel::db
