/*
 * Drives Db through exec and query on a database opened with a 300 ms deadline. exec runs a text
 * of statements in order and collects one StatementResult for each statement that finishes. It
 * stops at the first failure with an Error giving a code, a message, the statement and its place
 * in the text, and the work done before it is kept. The tests pin the row cap, change counts, how
 * values show by storage class and by declared type, message clean-up, deadlines and the behaviour
 * after close.
 */
#include "core/db/db.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrel::db {
namespace {

class ExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 300 ms given here is the deadline that the timeout test expects to see in its message.
    auto opened = Db::open(Options{std::chrono::milliseconds(300)});
    ASSERT_TRUE(opened) << opened.error();
    db_ = std::move(*opened);
  }

  // Runs text that must succeed and returns its results.
  std::vector<StatementResult> run(std::string_view text) {
    ExecOutcome outcome = db_->exec(text);
    // gtest builds the streamed message only when the check fails, that is, only when error holds
    // a value, so the dereference here is reached only in that case.
    EXPECT_FALSE(outcome.error.has_value()) << text << ": " << outcome.error->message;
    return std::move(outcome.results);
  }

  // The single value of a one-row, one-column query.
  Value scalar(std::string_view text) {
    auto results = run(text);
    // Anything other than exactly one result with one row of one value records a failure and
    // returns null, so the caller's comparison fails as well.
    if (results.size() != 1 || results[0].rows.size() != 1 || results[0].rows[0].size() != 1) {
      ADD_FAILURE() << "no single value from " << text;
      return nullptr;
    }
    return results[0].rows[0][0];
  }

  std::unique_ptr<Db> db_;
};

TEST_F(ExecTest, StopsAtTheFirstFailingStatement) {
  run("CREATE TABLE t(a)");
  // Offset 10 and length 8 locate "SELEC 2;": it starts after the ten characters of "SELECT 1; "
  // and runs through its own semicolon. The INSERT after it never runs, which the count of zero
  // confirms.
  ExecOutcome outcome = db_->exec("SELECT 1; SELEC 2; INSERT INTO t VALUES (3)");
  ASSERT_EQ(outcome.results.size(), 1u);
  EXPECT_EQ(outcome.results[0].rows, (std::vector<Row>{{int64_t{1}}}));
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->code, "sql");
  EXPECT_EQ(outcome.error->message, "near \"SELEC\": syntax error");
  EXPECT_EQ(outcome.error->statement, "SELEC 2;");
  EXPECT_EQ(outcome.error->offset, 10);
  EXPECT_EQ(outcome.error->length, 8);
  EXPECT_EQ(scalar("SELECT count(*) FROM t"), Value(int64_t{0}));  // not run
}

TEST_F(ExecTest, EarlierStatementsAreNotRolledBack) {
  // The CREATE and the INSERT each give a result before the failing SELECT, and the inserted row
  // survives, so exec does not wrap the text in a single transaction.
  ExecOutcome outcome = db_->exec("CREATE TABLE t(a); INSERT INTO t VALUES (1); SELECT * FROM missing");
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->message, "no such table: missing");
  EXPECT_EQ(outcome.results.size(), 2u);
  EXPECT_EQ(scalar("SELECT count(*) FROM t"), Value(int64_t{1}));
}

TEST_F(ExecTest, TransactionsStayOpenAcrossCalls) {
  // BEGIN leaves the transaction open when the call ends, so the ROLLBACK in the next call undoes
  // the insert.
  run("CREATE TABLE t(a); BEGIN; INSERT INTO t VALUES (1)");
  run("ROLLBACK");
  EXPECT_EQ(scalar("SELECT count(*) FROM t"), Value(int64_t{0}));
}

TEST_F(ExecTest, EmptyAndCommentOnlyTextsGiveNoResults) {
  // Whitespace, comments and empty statements between semicolons give no result entries and no
  // error.
  for (const char* text : {"", "  \n", "-- nothing\n;;", "/* a */"}) {
    ExecOutcome outcome = db_->exec(text);
    EXPECT_TRUE(outcome.results.empty()) << text;
    EXPECT_FALSE(outcome.error.has_value()) << text;
  }
}

TEST_F(ExecTest, KeepsAtMostTenThousandRows) {
  const char* series =
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %d) "
      "SELECT x FROM n";
  // 10000 rows is the cap. Queries of 10001 and 20000 rows are cut to their first 10000, with
  // truncated set; the JSON holds that key only then. Exactly 10000 rows is not marked.
  for (const int count : {10'000, 10'001, 20'000}) {
    char text[200];
    std::snprintf(text, sizeof text, series, count);
    auto results = run(text);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].rows.size(), 10'000u) << count;
    EXPECT_EQ(results[0].truncated, count > 10'000) << count;
    EXPECT_EQ(results[0].rows.back(), Row{int64_t{10'000}});
    const nlohmann::json json = results[0];
    EXPECT_EQ(json.contains("truncated"), count > 10'000);
  }
}

TEST_F(ExecTest, SelectWithoutRowsHasColumnsButNoRows) {
  // A SELECT that finds nothing still reports hasRows and its column names. Its JSON leaves out
  // the rows key instead of giving an empty array.
  auto results = run("SELECT 1 WHERE 0");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].hasRows);
  EXPECT_EQ(results[0].columns, std::vector<std::string>{"1"});
  const nlohmann::json json = results[0];
  EXPECT_FALSE(json.contains("rows"));
  EXPECT_EQ(json["columns"], nlohmann::json::array({"1"}));
}

TEST_F(ExecTest, ChangesCountTriggersAndLastInsertIdOnlyForInserts) {
  // The AFTER INSERT trigger adds two log rows for each insert into t. One insert therefore counts
  // three changes, while lastInsertId stays 41, the row of t itself.
  auto created =
      run("CREATE TABLE t(id INTEGER PRIMARY KEY, v); CREATE TABLE log(x);"
          "CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO log VALUES (1); "
          "INSERT INTO log VALUES (2); END;");
  ASSERT_EQ(created.size(), 3u);
  EXPECT_EQ(created[0].object, "TABLE");
  EXPECT_EQ(created[0].name, "t");
  EXPECT_EQ(created[0].changes, 0);
  EXPECT_EQ(created[2].object, "TRIGGER");
  EXPECT_EQ(created[2].name, "tr");

  auto inserted = run("INSERT INTO t(id, v) VALUES (41, 'a')");
  EXPECT_EQ(inserted[0].changes, 3);
  EXPECT_EQ(inserted[0].lastInsertId, 41);  // the row of t, not the trigger's rows of log
  EXPECT_EQ(inserted[0].verb, "INSERT");

  // A lower-case replace is still treated as an insert and reports its row id.
  auto replaced = run("replace into t(id, v) values (41, 'b')");
  EXPECT_EQ(replaced[0].lastInsertId, 41);

  // An UPDATE reports its changes but a lastInsertId of 0, and its JSON leaves that key out. An
  // INSERT that adds no row also gives 0.
  auto updated = run("UPDATE t SET v = 'c'");
  EXPECT_EQ(updated[0].changes, 1);
  EXPECT_EQ(updated[0].lastInsertId, 0);
  EXPECT_FALSE(nlohmann::json(updated[0]).contains("lastInsertId"));

  auto nothing = run("INSERT INTO t SELECT * FROM t WHERE 0");
  EXPECT_EQ(nothing[0].changes, 0);
  EXPECT_EQ(nothing[0].lastInsertId, 0);
}

TEST_F(ExecTest, ErrorsCarryCleanedMessages) {
  // Table c references t, and foreign keys are enforced, so the later insert of 2 into c fails.
  run("CREATE TABLE t(id INTEGER PRIMARY KEY); CREATE TABLE c(p REFERENCES t(id));"
      "INSERT INTO t VALUES (1)");
  // Messages come back cleaned. Constraint failures get a "constraint failed:" prefix, and a
  // trailing part in parentheses is cut from a missing table's name, so "t (5)" is reported as t.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"INSERT INTO t VALUES (1)", "constraint failed: UNIQUE constraint failed: t.id"},
      {"INSERT INTO c VALUES (2)", "constraint failed: FOREIGN KEY constraint failed"},
      {"SELECT * FROM nope", "no such table: nope"},
      {"SELECT * FROM \"t (5)\"", "no such table: t"},
  };
  for (const auto& [text, message] : cases) {
    ExecOutcome outcome = db_->exec(text);
    ASSERT_TRUE(outcome.error.has_value()) << text;
    EXPECT_EQ(outcome.error->code, "sql");
    EXPECT_EQ(outcome.error->message, message);
  }
}

TEST_F(ExecTest, DeadlineInterruptsLongStatements) {
  // The unbounded recursive count runs past the 300 ms deadline. Offset 19 is where that second
  // statement begins, after the 18 characters of the first line and its newline. So the CREATE is
  // the one result, and the INSERT never runs.
  ExecOutcome outcome = db_->exec(
      "CREATE TABLE t(a);\n"
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n;\n"
      "INSERT INTO t VALUES (1);");
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->code, "timeout");
  EXPECT_EQ(outcome.error->message, "300ms");
  EXPECT_EQ(outcome.error->offset, 19);
  EXPECT_EQ(outcome.results.size(), 1u);
  EXPECT_EQ(scalar("SELECT count(*) FROM t"), Value(int64_t{0}));
}

TEST(ExecDeadlineTest, PassedDeadlineStopsBeforeTheNextStatement) {
  // With a zero deadline, the deadline has already passed before the first statement. The error
  // names that first statement, its message is 0s, and there are no results.
  auto db = Db::open(Options{std::chrono::milliseconds(0)});
  ASSERT_TRUE(db);
  ExecOutcome outcome = (*db)->exec("SELECT 1; SELECT 2");
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->code, "timeout");
  EXPECT_EQ(outcome.error->message, "0s");
  EXPECT_EQ(outcome.error->statement, "SELECT 1;");
  EXPECT_TRUE(outcome.results.empty());
}

TEST_F(ExecTest, DateTypedColumnsShowDateTimes) {
  // Columns declared DATETIME, date or TimeStamp, in any letter case, show date texts in display
  // form. TEXT, DATETIME(6) and an expression built on a date column keep the stored text. An
  // integer stored in a DATETIME column comes back as an integer.
  run("CREATE TABLE d(dt DATETIME, da date, ts TimeStamp, tx TEXT, d6 DATETIME(6));");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2024-03-01 10:00", "2024-03-01 10:00:00"},
      {"2024-03-01T10:00:00+02:00", "2024-03-01 08:00:00"},
      {"2024-03-01 00:00:00", "2024-03-01"},
      {"2024-03-01 10:00:00.1234", "2024-03-01 10:00:00.123"},
      {"tomorrow", "tomorrow"},
  };
  for (const auto& [stored, shown] : cases) {
    run("DELETE FROM d");
    const std::string quoted = "'" + stored + "'";
    run("INSERT INTO d VALUES (" + quoted + "," + quoted + "," + quoted + "," + quoted + "," + quoted + ")");
    auto results = run("SELECT dt, da, ts, tx, d6, dt || '' FROM d");
    const Row expected = {shown, shown, shown, stored, stored, stored};
    EXPECT_EQ(results[0].rows[0], expected) << stored;
  }
  run("DELETE FROM d; INSERT INTO d(dt) VALUES (1709287200)");
  EXPECT_EQ(scalar("SELECT dt FROM d"), Value(int64_t{1709287200}));
}

TEST_F(ExecTest, DisplayValuesByStorageClass) {
  // By storage class: a blob whose bytes read as text, such as x'41', shows as that text, and an
  // empty blob shows as empty text. Other blobs show as Blob with their size, and doubles out of
  // range become the texts Inf and -Inf.
  auto results = run("SELECT NULL, 7, 2.5, 'text', x'41', x'ff00', x'', 1e999, -1e999");
  const Row expected = {nullptr,
                        int64_t{7},
                        2.5,
                        std::string("text"),
                        std::string("A"),
                        Blob{2},
                        std::string(""),
                        std::string("Inf"),
                        std::string("-Inf")};
  EXPECT_EQ(results[0].rows[0], expected);
  const nlohmann::json json = results[0];
  EXPECT_EQ(json["rows"][0].dump(), R"([null,7,2.5,"text","A",{"blob":2},"","Inf","-Inf"])");
}

TEST_F(ExecTest, InvalidUtf8TextStillEncodesAsJson) {
  // The row value keeps the invalid byte. Only the JSON encoding turns that byte into the three
  // bytes expected below.
  auto results = run("SELECT CAST(x'61ff62' AS TEXT)");
  EXPECT_EQ(results[0].rows[0][0], Value(std::string("a\xFF"
                                                     "b")));
  const nlohmann::json json = results[0];
  EXPECT_EQ(json["rows"][0][0],
            "a\xEF\xBF\xBD"
            "b");
}

TEST_F(ExecTest, ForeignKeysAreEnforced) { EXPECT_EQ(scalar("PRAGMA foreign_keys"), Value(int64_t{1})); }

TEST_F(ExecTest, ClosedDatabaseRefusesWork) {
  // After close, exec and query both report "database is closed" and snapshot fails, while a
  // second close still succeeds.
  ASSERT_TRUE(db_->close().ok());
  ExecOutcome outcome = db_->exec("SELECT 1");
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->message, "database is closed");
  EXPECT_FALSE(db_->snapshot().ok());
  EXPECT_TRUE(db_->close().ok());  // closing twice is harmless
  QueryOutcome query = db_->query("SELECT 1", {});
  ASSERT_TRUE(query.error.has_value());
  EXPECT_EQ(query.error->message, "database is closed");
}

}  // namespace
}  // namespace tovrel::db
