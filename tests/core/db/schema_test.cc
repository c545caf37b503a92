/*
 * Opens databases from setup SQL with openWith, calls schema, and checks the Table list it
 * returns. The tests cover which objects appear and in what order, and how columns, primary key
 * positions, defaults and foreign keys are described. They also cover the JSON form of each record
 * and how a view that no longer compiles, awkward names and a closed connection are handled. Most
 * lookups go by name through find, and only the ordering tests depend on positions.
 */
#include "core/db/schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "core/db/db.h"

#include "test_support/database.h"

namespace tovrel::db {
namespace {

using test_support::openWith;

// When schema fails, this records a test failure and returns an empty list. Later find calls then
// return null, and the ASSERT_NE checks stop the test instead of reading a failed result.
std::vector<Table> schemaOf(Db& db) {
  auto tables = schema(db);
  EXPECT_TRUE(tables.ok()) << tables.error();
  return tables.ok() ? *tables : std::vector<Table>{};
}

// Linear search by exact name that returns nullptr when no entry matches. The pointer points into
// the caller's vector, so it is valid only while that vector is alive and unchanged.
const Table* find(const std::vector<Table>& tables, std::string_view name) {
  for (const Table& table : tables) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

TEST(SchemaTest, EmptyDatabaseGivesAnEmptyList) {
  auto db = openWith("");
  auto tables = schema(*db);
  ASSERT_TRUE(tables.ok()) << tables.error();
  EXPECT_TRUE(tables->empty());
  EXPECT_EQ(nlohmann::json(*tables).dump(), "[]");
}

// The expected order is tables by name, then views by name, so a and b come before c and v
// whatever the creation order. sqlite_sequence, which AUTOINCREMENT creates, must not be listed.
TEST(SchemaTest, ListsTablesByNameThenViewsAndLeavesOutInternalTables) {
  auto db = openWith(
      "CREATE TABLE b(x);"
      "CREATE TABLE a(id INTEGER PRIMARY KEY AUTOINCREMENT);"  // creates sqlite_sequence
      "CREATE VIEW v AS SELECT * FROM b;"
      "CREATE VIEW c AS SELECT 1 AS one;"
      "INSERT INTO a DEFAULT VALUES; INSERT INTO b VALUES (1), (2);");
  std::vector<Table> tables = schemaOf(*db);
  std::vector<std::pair<std::string, std::string>> listed;
  for (const Table& table : tables) listed.emplace_back(table.name, table.kind);
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{
                        {"a", "table"}, {"b", "table"}, {"c", "view"}, {"v", "view"}}));
  ASSERT_EQ(tables.size(), 4u);
  EXPECT_EQ(tables[0].rows, 1);
  EXPECT_EQ(tables[1].rows, 2);
  // The view v selects from b, so its row count is b's two rows. sql is the stored text without
  // the trailing semicolon.
  EXPECT_EQ(tables[3].rows, 2);
  EXPECT_EQ(tables[1].sql, "CREATE TABLE b(x)");
  EXPECT_EQ(tables[3].sql, "CREATE VIEW v AS SELECT * FROM b");
}

TEST(SchemaTest, DescribesColumnsWithKeyPositionsAndDefaults) {
  auto db = openWith(
      "CREATE TABLE items(id INTEGER PRIMARY KEY, qty INT NOT NULL DEFAULT 0, note TEXT,"
      " made DATETIME DEFAULT CURRENT_TIMESTAMP, plain);"
      "CREATE TABLE pairs(a TEXT, b INT, c, PRIMARY KEY (b, a));");
  std::vector<Table> tables = schemaOf(*db);
  struct Case {
    std::string table;
    std::vector<Column> columns;
  };
  // Column fields are name, declared type, notNull, primary key position and default. The position
  // counts from one within the key and is zero outside it: pairs declares PRIMARY KEY (b, a), so b
  // gets 1 and a gets 2. An undeclared type is an empty string, and a default keeps its written
  // text, such as CURRENT_TIMESTAMP.
  const Case cases[] = {
      {"items",
       {{"id", "INTEGER", false, 1, std::nullopt},
        {"qty", "INT", true, 0, "0"},
        {"note", "TEXT", false, 0, std::nullopt},
        {"made", "DATETIME", false, 0, "CURRENT_TIMESTAMP"},
        {"plain", "", false, 0, std::nullopt}}},
      {"pairs",
       {{"a", "TEXT", false, 2, std::nullopt},
        {"b", "INT", false, 1, std::nullopt},
        {"c", "", false, 0, std::nullopt}}},
  };
  for (const Case& c : cases) {
    const Table* table = find(tables, c.table);
    ASSERT_NE(table, nullptr) << c.table;
    EXPECT_EQ(table->columns, c.columns) << c.table;
    EXPECT_TRUE(table->foreignKeys.empty()) << c.table;
  }
}

// Only a missing default drops a key; the other four fields are written every time.
TEST(SchemaTest, ColumnJsonOmitsAbsentDefaultOnly) {
  EXPECT_EQ(nlohmann::json(Column{"qty", "INT", true, 0, "0"}),
            nlohmann::json::parse(R"({"name":"qty","type":"INT","notNull":true,"primaryKey":0,"default":"0"})"));
  EXPECT_EQ(nlohmann::json(Column{"id", "", false, 1, std::nullopt}),
            nlohmann::json::parse(R"({"name":"id","type":"","notNull":false,"primaryKey":1})"));
  // An empty default expression is still a default.
  EXPECT_TRUE(nlohmann::json(Column{"e", "", false, 0, ""}).contains("default"));
}

TEST(SchemaTest, ForeignKeysNameTheReferencedColumnOrNone) {
  auto db = openWith(
      "CREATE TABLE customers(id INTEGER PRIMARY KEY);"
      "CREATE TABLE products(code TEXT UNIQUE);"
      "CREATE TABLE orders(id INTEGER PRIMARY KEY, customer_id INT REFERENCES customers,"
      " product TEXT REFERENCES products(code));");
  std::vector<Table> tables = schemaOf(*db);
  const Table* orders = find(tables, "orders");
  ASSERT_NE(orders, nullptr);
  // A REFERENCES clause with no column gives an empty to field. The list is sorted by from so the
  // test does not depend on the order schema reports keys in.
  std::vector<ForeignKey> expected = {{"customer_id", "customers", ""}, {"product", "products", "code"}};
  std::vector<ForeignKey> actual = orders->foreignKeys;
  std::sort(actual.begin(), actual.end(), [](const ForeignKey& a, const ForeignKey& b) { return a.from < b.from; });
  EXPECT_EQ(actual, expected);
}

TEST(SchemaTest, TableJsonHasEveryKeyAndEmptyListsAsArrays) {
  // The fields in order are name, kind, columns, foreignKeys, rows and sql. Empty vectors must
  // still appear as [] rather than be left out.
  Table table{"t", "table", {}, {}, -1, ""};
  EXPECT_EQ(nlohmann::json(table), nlohmann::json::parse(
                                       R"({"name":"t","kind":"table","columns":[],"foreignKeys":[],
                                           "rows":-1,"sql":""})"));
  table.foreignKeys.push_back({"c", "u", ""});
  EXPECT_EQ(nlohmann::json(table)["foreignKeys"], nlohmann::json::parse(R"([{"from":"c","table":"u","to":""}])"));
}

// Once gone is dropped, the view broken can no longer be read. It must still be listed, with no
// columns, no foreign keys and a row count of -1, while the other two entries are described in
// full.
TEST(SchemaTest, KeepsAViewWhoseTableWasDroppedAndListsTheOthers) {
  auto db = openWith(
      "CREATE TABLE gone(id INTEGER, name TEXT);"
      "CREATE TABLE kept(id INTEGER);"
      "INSERT INTO kept VALUES (1), (2), (3);"
      "CREATE VIEW broken AS SELECT name FROM gone;"
      "CREATE VIEW working AS SELECT id FROM kept;"
      "DROP TABLE gone;");
  auto tables = schema(*db);
  ASSERT_TRUE(tables.ok()) << tables.error();
  ASSERT_EQ(tables->size(), 3u);

  const Table* broken = find(*tables, "broken");
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->kind, "view");
  EXPECT_TRUE(broken->columns.empty());
  EXPECT_TRUE(broken->foreignKeys.empty());
  EXPECT_EQ(broken->rows, -1);
  EXPECT_EQ(broken->sql, "CREATE VIEW broken AS SELECT name FROM gone");

  const Table* kept = find(*tables, "kept");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->rows, 3);
  const Table* working = find(*tables, "working");
  ASSERT_NE(working, nullptr);
  EXPECT_EQ(working->columns.size(), 1u);
  EXPECT_EQ(working->rows, 3);
  // The entries after the broken view are read on a connection that still works.
  EXPECT_EQ((*tables)[2].name, "working");
}

// Names come back unquoted, as stored: the doubled quote in the SQL becomes one quote in the name,
// and keywords such as select and order come back as plain names. The row counts of 2 and 0 show
// that each table was read under its stored name.
TEST(SchemaTest, NamesWithQuotesSpacesAndKeywordsAreReadAsData) {
  auto db = openWith(
      "CREATE TABLE \"we\"\"ird ta'ble\"(\"col \"\"x\"\"\" TEXT, \"order\" INT);"
      "INSERT INTO \"we\"\"ird ta'ble\" VALUES ('a', 1), ('b', 2);"
      "CREATE TABLE \"select\"(\"from\" INT);");
  std::vector<Table> tables = schemaOf(*db);
  const Table* weird = find(tables, "we\"ird ta'ble");
  ASSERT_NE(weird, nullptr);
  EXPECT_EQ(weird->rows, 2);
  ASSERT_EQ(weird->columns.size(), 2u);
  EXPECT_EQ(weird->columns[0].name, "col \"x\"");
  EXPECT_EQ(weird->columns[1].name, "order");
  const Table* select = find(tables, "select");
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->rows, 0);
  ASSERT_EQ(select->columns.size(), 1u);
}

// On a closed Db, schema fails with the message "database is closed" instead of returning an empty
// list.
TEST(SchemaTest, ClosedDatabaseFails) {
  auto db = openWith("CREATE TABLE t(x);");
  ASSERT_TRUE(db->close().ok());
  auto tables = schema(*db);
  ASSERT_FALSE(tables.ok());
  EXPECT_EQ(tables.error(), "database is closed");
}

}  // namespace
}  // namespace tovrel::db
