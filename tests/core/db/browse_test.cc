/*
 * Tests browse(db, table, column, descending, offset, limit), which returns one page of a table or
 * view. A page holds the statement run and its result, the total row count, and the offset exactly
 * as asked. The statement has the form SELECT * FROM "table" [ORDER BY "column" [DESC]] LIMIT n
 * OFFSET m, with both names quoted. The limit falls back to 100 when it is 0 or less or above
 * 10,000, and a negative offset runs as 0. Names must match exactly, or the call fails with the
 * name quoted in the message. Far into a table, the page may be read by rowid or from the table's
 * end, and it must give the same rows as the plain query.
 */
#include "core/db/browse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/db/browse_keys.h"
#include "core/db/db.h"

#include "test_support/database.h"

namespace tovrel::db {
namespace {

using test_support::openWith;

// items holds ids 1..250 with names n1..n250.
class BrowseTest : public ::testing::Test {
 protected:
  // openWith comes from test_support. items holds 250 rows, and evens holds the 125 with even ids.
  void SetUp() override {
    db_ = openWith(
        "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250)"
        " INSERT INTO items SELECT i, 'n' || i FROM n;"
        "CREATE VIEW evens AS SELECT id FROM items WHERE id % 2 = 0;");
  }

  std::unique_ptr<Db> db_;
};

// A limit of 0, -1, 20,000 or 10,001 becomes 100, while 10,000 is kept and returns all 250 rows.
// Offset -5 runs as OFFSET 0 but is reported as -5. Offset 245 with limit 10 leaves only 5 rows,
// starting at id 246.
TEST_F(BrowseTest, ClampsLimitAndOffsetAndReportsTheAskedOffset) {
  struct Case {
    int64_t offset, limit;
    std::string statement;
    size_t rows;
    int64_t firstId;
  };
  const Case cases[] = {
      {0, 0, "SELECT * FROM \"items\" LIMIT 100 OFFSET 0", 100, 1},
      {0, 20'000, "SELECT * FROM \"items\" LIMIT 100 OFFSET 0", 100, 1},
      {0, -1, "SELECT * FROM \"items\" LIMIT 100 OFFSET 0", 100, 1},
      {0, 10'000, "SELECT * FROM \"items\" LIMIT 10000 OFFSET 0", 250, 1},
      {0, 10'001, "SELECT * FROM \"items\" LIMIT 100 OFFSET 0", 100, 1},
      {0, 1, "SELECT * FROM \"items\" LIMIT 1 OFFSET 0", 1, 1},
      {-5, 10, "SELECT * FROM \"items\" LIMIT 10 OFFSET 0", 10, 1},
      {245, 10, "SELECT * FROM \"items\" LIMIT 10 OFFSET 245", 5, 246},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement + " offset " + std::to_string(c.offset));
    auto page = browse(*db_, "items", "", false, c.offset, c.limit);
    ASSERT_TRUE(page.ok()) << page.error();
    EXPECT_EQ(page->result.statement, c.statement);
    EXPECT_EQ(page->result.verb, "SELECT");
    EXPECT_EQ(page->total, 250);
    EXPECT_EQ(page->offset, c.offset);
    ASSERT_EQ(page->result.rows.size(), c.rows);
    // The first column of the first row is the id, which shows where the page starts.
    EXPECT_EQ(page->result.rows.front().front(), Value(c.firstId));
  }
}

// DESC is added only when a column is given. With an empty column, descending is ignored and no
// ORDER BY appears.
TEST_F(BrowseTest, OrdersByTheQuotedColumnDescendingOnlyWithAColumn) {
  auto page = browse(*db_, "items", "id", true, 0, 3);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(page->result.statement, "SELECT * FROM \"items\" ORDER BY \"id\" DESC LIMIT 3 OFFSET 0");
  EXPECT_EQ(page->result.columns, (std::vector<std::string>{"id", "name"}));
  EXPECT_EQ(page->result.rows, (std::vector<Row>{{int64_t{250}, std::string("n250")},
                                                 {int64_t{249}, std::string("n249")},
                                                 {int64_t{248}, std::string("n248")}}));

  auto ascending = browse(*db_, "items", "name", false, 0, 2);
  ASSERT_TRUE(ascending.ok()) << ascending.error();
  EXPECT_EQ(ascending->result.statement, "SELECT * FROM \"items\" ORDER BY \"name\" LIMIT 2 OFFSET 0");
  EXPECT_EQ(ascending->result.rows.front().back(), Value(std::string("n1")));

  auto unordered = browse(*db_, "items", "", true, 0, 2);
  ASSERT_TRUE(unordered.ok()) << unordered.error();
  EXPECT_EQ(unordered->result.statement, "SELECT * FROM \"items\" LIMIT 2 OFFSET 0");
}

// total counts the view's rows, 125, not the base table's 250.
TEST_F(BrowseTest, BrowsesViews) {
  auto page = browse(*db_, "evens", "id", true, 0, 2);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(page->total, 125);
  EXPECT_EQ(page->result.rows, (std::vector<Row>{{int64_t{250}}, {int64_t{248}}}));
}

TEST_F(BrowseTest, UnknownNamesFailExactlyAndCaseSensitively) {
  const std::pair<std::string, std::string> cases[] = {
      {"nope", "unknown table \"nope\""},           {"ITEMS", "unknown table \"ITEMS\""},
      {"Items", "unknown table \"Items\""},         {"sqlite_schema", "unknown table \"sqlite_schema\""},
      {"a\"b\\c", "unknown table \"a\\\"b\\\\c\""}, {"", "unknown table \"\""},
  };
  for (const auto& [name, error] : cases) {
    auto page = browse(*db_, name, "", false, 0, 10);
    ASSERT_FALSE(page.ok()) << name;
    EXPECT_EQ(page.error(), error);
  }
}

// The view refers to a dropped table, so the SELECT fails and SQLite's message is passed through
// as the error.
TEST_F(BrowseTest, FailingQueryGivesItsMessage) {
  ASSERT_FALSE(db_->exec("CREATE TABLE gone(x); CREATE VIEW stale AS SELECT x FROM gone;"
                         "DROP TABLE gone;")
                   .error);
  auto page = browse(*db_, "stale", "", false, 0, 10);
  ASSERT_FALSE(page.ok());
  EXPECT_EQ(page.error(), "no such table: main.gone");
}

// The offset key holds the asked -5, while the statement ran with OFFSET 0.
TEST_F(BrowseTest, PageJsonHasResultKeysTotalAndItsOwnOffset) {
  auto page = browse(*db_, "items", "id", false, -5, 2);
  ASSERT_TRUE(page.ok()) << page.error();
  nlohmann::json json = *page;
  EXPECT_EQ(json["offset"], -5);
  EXPECT_EQ(json["total"], 250);
  EXPECT_EQ(json["statement"], "SELECT * FROM \"items\" ORDER BY \"id\" LIMIT 2 OFFSET 0");
  EXPECT_EQ(json["verb"], "SELECT");
  EXPECT_EQ(json["hasRows"], true);
  EXPECT_EQ(json["columns"], nlohmann::json::parse(R"(["id","name"])"));
  EXPECT_EQ(json["rows"], nlohmann::json::parse(R"([[1,"n1"],[2,"n2"]])"));
  EXPECT_EQ(json["changes"], 0);
  // Same keys as the result's own JSON, plus total.
  nlohmann::json resultJson = page->result;
  for (const auto& [key, value] : resultJson.items()) EXPECT_TRUE(json.contains(key)) << key;
  // Only one key is added to the result's own, so the asked offset fills a key the result's JSON
  // already has.
  EXPECT_EQ(json.size(), resultJson.size() + 1);
}

// 1e999 is stored as infinity, which JSON cannot hold, so it comes back as the text "Inf" or
// "-Inf". Blob x'41' is shown as "A", x'ff00' as {"blob":2}, and the DATETIME value as its date
// alone.
TEST(BrowseValuesTest, PagesCarryDisplayValuesAndInfinitiesAsText) {
  auto db = openWith(
      "CREATE TABLE v (r REAL, b BLOB, d DATETIME);"
      "INSERT INTO v VALUES (1e999, x'ff00', '2024-03-01 00:00:00'), (-1e999, x'41', NULL);");
  auto page = browse(*db, "v", "", false, 0, 10);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(nlohmann::json(*page)["rows"],
            nlohmann::json::parse(R"([["Inf",{"blob":2},"2024-03-01"],["-Inf","A",null]])"));
}

// The table name contains a quote and a statement, and one column's name is the keyword "select".
// Quoting must keep them as plain names: the sort runs on the odd column, and table keep still
// exists afterwards.
TEST(BrowseNamesTest, HostileTableAndColumnNamesAreQuoted) {
  const std::string table = "x\"; DROP TABLE keep; --";
  const std::string column = "a \"b\" order";
  auto db = openWith(
      "CREATE TABLE keep(v);"
      "CREATE TABLE \"x\"\"; DROP TABLE keep; --\"(\"a \"\"b\"\" order\" INT, \"select\" TEXT);"
      "INSERT INTO \"x\"\"; DROP TABLE keep; --\" VALUES (1, 'p'), (3, 'q'), (2, 'r');");
  auto page = browse(*db, table, column, true, 0, 10);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(page->total, 3);
  EXPECT_EQ(page->result.columns, (std::vector<std::string>{column, "select"}));
  EXPECT_EQ(page->result.rows,
            (std::vector<Row>{
                {int64_t{3}, std::string("q")}, {int64_t{2}, std::string("r")}, {int64_t{1}, std::string("p")}}));
  ExecOutcome check = db->exec("SELECT count(*) FROM keep");
  EXPECT_FALSE(check.error);
}

// After close(), browse fails with an error instead of querying.
TEST(BrowseNamesTest, ClosedDatabaseFails) {
  auto db = openWith("CREATE TABLE t(x);");
  ASSERT_TRUE(db->close().ok());
  auto page = browse(*db, "t", "", false, 0, 10);
  ASSERT_FALSE(page.ok());
  EXPECT_EQ(page.error(), "database is closed");
}

// Pages far into a table: the same rows as plain LIMIT … OFFSET, whichever way Browse takes.
// The tables hold 25,000 rows, so offsets from kKeyPagingFrom on are reached.
class BrowseByKeyTest : public ::testing::Test {
 protected:
  static constexpr int64_t kRows = 25'000;

  // dense has rowids 1..25,000 with no gaps, and v repeats out of id order. gaps has ids 3, 6, 9…
  // with multiples of 7 deleted, 21,429 rows. plain has a rowid but no declared key. named has a
  // column called rowid, so the real rowid is reachable only as _rowid_. keyed is WITHOUT ROWID,
  // and tail is a view.
  void SetUp() override {
    const std::string fill = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25000) ";
    db_ = openWith("CREATE TABLE dense(id INTEGER PRIMARY KEY, v INTEGER);" + fill +
                   "INSERT INTO dense SELECT i, (i * 7919) % 1000 FROM n;"
                   "CREATE TABLE gaps(id INTEGER PRIMARY KEY, v INTEGER);" +
                   fill +
                   "INSERT INTO gaps SELECT i * 3, i FROM n;"
                   "DELETE FROM gaps WHERE id % 7 = 0;"
                   "CREATE TABLE plain(v INTEGER);" +
                   fill +
                   "INSERT INTO plain SELECT 25000 - i FROM n;"
                   "CREATE TABLE named(rowid TEXT, v INTEGER);" +
                   fill +
                   "INSERT INTO named SELECT 'r' || i, i FROM n;"
                   "CREATE TABLE keyed(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID;" +
                   fill +
                   "INSERT INTO keyed SELECT printf('%06d', 25000 - i), i FROM n;"
                   "CREATE INDEX dense_v ON dense(v);"
                   "CREATE VIEW tail AS SELECT * FROM dense WHERE id > 100;");
  }

  // The rows of the plain query that Browse would run without paging by key.
  std::vector<Row> plainRows(const std::string& table, const std::string& order, int64_t offset, int64_t limit) {
    // The reference query uses the order text exactly as given, so each case spells out its quoted
    // column and DESC.
    std::string sql = "SELECT * FROM \"" + table + "\"";
    if (!order.empty()) sql += " ORDER BY " + order;
    sql += " LIMIT " + std::to_string(limit) + " OFFSET " + std::to_string(offset);
    ExecOutcome outcome = db_->exec(sql);
    EXPECT_FALSE(outcome.error) << sql;
    return outcome.results.empty() ? std::vector<Row>{} : outcome.results.front().rows;
  }

  std::unique_ptr<Db> db_;
};

// Every table and order is paged at offsets around kKeyPagingFrom, in the middle, near the end,
// exactly at the count and past it, and each page must equal the plain LIMIT/OFFSET rows. Past the
// end both sides are empty. An id declared INTEGER PRIMARY KEY is the rowid, so ordering dense by
// id can page with WHERE rowid >= or, descending, <=. gaps cannot page by rowid, and the statement
// keeps an OFFSET.
TEST_F(BrowseByKeyTest, GivesThePlainQuerysRowsAtEveryOffset) {
  struct Case {
    std::string table, column;
    bool descending;
    std::string plainOrder;    // the plain query's ORDER BY, "" for none
    const char* expectedPath;  // text the statement run contains: "WHERE" (by key),
                               // "OFFSET" only (plain or from the other end)
  };
  const Case cases[] = {
      {"dense", "", false, "", "WHERE rowid >="},
      {"dense", "id", false, "\"id\"", "WHERE rowid >="},
      {"dense", "id", true, "\"id\" DESC", "WHERE rowid <="},
      {"dense", "v", false, "\"v\"", "ORDER BY \"v\""},  // by an index: plain
      {"gaps", "", false, "", "OFFSET"},
      {"gaps", "id", true, "\"id\" DESC", "OFFSET"},
      {"plain", "", false, "", "WHERE rowid >="},
      {"plain", "v", false, "\"v\"", "ORDER BY \"v\""},  // sorted: plain
      {"named", "", false, "", "WHERE _rowid_ >="},      // rowid is a column's name
      {"keyed", "", false, "", "FROM \"keyed\" LIMIT"},  // WITHOUT ROWID: plain
      {"tail", "", false, "", "FROM \"tail\" LIMIT"},    // a view: plain
  };
  for (const Case& c : cases) {
    auto total = db_->exec("SELECT count(*) FROM \"" + c.table + "\"");
    ASSERT_FALSE(total.error);
    // count(*) is SQLite's own count, the figure total must equal.
    const int64_t count = std::get<int64_t>(total.results.front().rows.front().front());
    for (int64_t offset : {int64_t{0}, kKeyPagingFrom - 1, kKeyPagingFrom, int64_t{12'345}, count / 2, count - 150,
                           count - 100, count - 1, count, count + 5}) {
      SCOPED_TRACE(c.table + " by '" + c.column + (c.descending ? "' desc" : "'") + " at " + std::to_string(offset));
      auto page = browse(*db_, c.table, c.column, c.descending, offset, 100);
      ASSERT_TRUE(page.ok()) << page.error();
      EXPECT_EQ(page->total, count);
      EXPECT_EQ(page->offset, offset);
      EXPECT_EQ(page->result.rows, plainRows(c.table, c.plainOrder, offset, 100)) << page->result.statement;
      // The statement is checked only where another way of reading could apply. Below
      // kKeyPagingFrom and past the end, only the rows are compared.
      if (offset >= kKeyPagingFrom && offset < count) {
        EXPECT_NE(page->result.statement.find(c.expectedPath), std::string::npos) << page->result.statement;
      }
    }
  }
}

TEST_F(BrowseByKeyTest, ReadsTheBackHalfOfATableWithGapsFromTheOtherEnd) {
  // 21,429 rows minus offset 21,400 leaves 29. The page is read as the last 29 rows from the end,
  // by rowid descending, instead of skipping 21,400. The previous test checks that such pages come
  // back in the plain query's order.
  auto page = browse(*db_, "gaps", "", false, 21'400, 100);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(page->result.statement, "SELECT * FROM \"gaps\" ORDER BY rowid DESC LIMIT 29 OFFSET 0");
  EXPECT_EQ(page->result.rows.size(), 29u);
}

}  // namespace
}  // namespace tovrel::db
