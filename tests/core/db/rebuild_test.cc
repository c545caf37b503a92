/*
 * Checks rebuildSql and the helpers it writes with. The script copies a table into a new table
 * named with the suffix _neu, drops the old one and renames the copy; the tests check how names,
 * types, defaults and foreign keys are written into it. Most tests build a table with openWith,
 * ask for a script and compare statements with the expected text. They then run the whole script
 * as one cell through runAndExpectRowsKept, which also checks that the rows are kept and no _neu
 * table is left. The last tests call quoteIdentIfNeeded, isPlainTypeName, defaultExpression,
 * FkDef::sql and foreignKeyList on their own.
 */
#include "core/db/rebuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "core/db/db.h"
#include "core/db/rebuild_constraints.h"
#include "core/db/rebuild_default.h"
#include "core/db/rebuild_identifiers.h"
#include "core/db/statement.h"

#include "test_support/database.h"

namespace tovrel::db {
namespace {

using test_support::openWith;

// The rows of a table as JSON texts, sorted: equal before and after a rebuild when the
// rebuild kept every row and value.
std::vector<std::string> rowsOf(Db& db, std::string_view table) {
  // quoteIdent always quotes, so hostile and keyword table names read back as written.
  ExecOutcome outcome = db.exec("SELECT * FROM " + quoteIdent(table));
  EXPECT_FALSE(outcome.error) << outcome.error->message;
  std::vector<std::string> rows;
  if (outcome.results.size() != 1) return rows;
  // Each row becomes one JSON array text, such as [1], so row order and value types both take part
  // in the comparison.
  for (const Row& row : outcome.results.front().rows) rows.push_back(nlohmann::json(row).dump());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Runs a script as one SQL cell; the table must keep its rows.
void runAndExpectRowsKept(Db& db, std::string_view table, const std::vector<std::string>& script) {
  std::vector<std::string> before = rowsOf(db, table);
  // Joining with newlines runs the script as a single exec, so a failing statement stops the rest
  // and is named in error->statement.
  ExecOutcome outcome = db.exec(joinTexts(script, "\n"));
  ASSERT_FALSE(outcome.error) << outcome.error->message << "\nin: " << outcome.error->statement;
  EXPECT_EQ(rowsOf(db, table), before);
  // The escape makes the underscore literal; a bare _ in LIKE matches any character.
  ExecOutcome leftovers = db.exec("SELECT name FROM sqlite_schema WHERE name LIKE '%\\_neu' ESCAPE '\\'");
  ASSERT_FALSE(leftovers.error);
  EXPECT_TRUE(leftovers.results.front().rows.empty()) << "the _neu table was left behind";
}

// Requests that set a single member, leaving the other two absent.
Rebuild primaryKey(std::string column) {
  Rebuild request;
  request.primaryKey = std::move(column);
  return request;
}
Rebuild types(std::map<std::string, std::string> types) {
  Rebuild request;
  request.types = std::move(types);
  return request;
}
Rebuild foreignKey(ForeignKeyChange change) {
  Rebuild request;
  request.foreignKey = std::move(change);
  return request;
}

TEST(RebuildSQLTest, WritesTheWholeScriptForANewKey) {
  auto db = openWith(
      "CREATE TABLE t (id INTEGER, name TEXT NOT NULL DEFAULT 'x');"
      "CREATE INDEX ix ON t (name);"
      "INSERT INTO t VALUES (2, 'b'), (1, 'a'), (3, 'x');");
  auto script = rebuildSql(*db, "t", primaryKey("id"));
  ASSERT_TRUE(script.ok()) << script.error();
  EXPECT_EQ(*script, (std::vector<std::string>{
                         "PRAGMA foreign_keys = OFF;",
                         "PRAGMA legacy_alter_table = ON;",
                         "CREATE TABLE t_neu (\n  id INTEGER PRIMARY KEY,\n  name TEXT NOT NULL DEFAULT 'x'\n);",
                         "INSERT INTO t_neu (id, name) SELECT id, name FROM t;",
                         "DROP TABLE t;",
                         "ALTER TABLE t_neu RENAME TO t;",
                         "CREATE INDEX ix ON t (name);",
                         "PRAGMA legacy_alter_table = OFF;",
                         "PRAGMA foreign_keys = ON;",
                     }));
  // primaryKeySql gives the same script as rebuildSql with a primary-key-only request.
  auto viaPrimaryKeySQL = primaryKeySql(*db, "t", "id");
  ASSERT_TRUE(viaPrimaryKeySQL.ok()) << viaPrimaryKeySQL.error();
  EXPECT_EQ(*viaPrimaryKeySQL, *script);

  runAndExpectRowsKept(*db, "t", *script);
  // The first column is id's position in the key (1) and the second is the number of indexes named
  // ix on t (1).
  ExecOutcome after = db->exec(
      "SELECT (SELECT pk FROM pragma_table_info('t') WHERE name = 'id'),"
      " (SELECT count(*) FROM sqlite_schema WHERE name = 'ix' AND tbl_name = 't')");
  ASSERT_FALSE(after.error);
  EXPECT_EQ(after.results.front().rows, (std::vector<Row>{{int64_t{1}, int64_t{1}}}));
  // The script left foreign keys enforced again.
  ExecOutcome pragma = db->exec("PRAGMA foreign_keys");
  ASSERT_FALSE(pragma.error);
  EXPECT_EQ(pragma.results.front().rows, (std::vector<Row>{{int64_t{1}}}));
}

TEST(RebuildSQLTest, QuotesKeywordTableNamesButNotTheirNewName) {
  auto db = openWith("CREATE TABLE \"order\" (id INTEGER PRIMARY KEY, qty INT); INSERT INTO \"order\" VALUES (1, 5);");
  // An empty request still writes a full rebuild. Without an index it has 8 statements, one fewer
  // than the 9 above.
  auto script = rebuildSql(*db, "order", Rebuild{});
  ASSERT_TRUE(script.ok()) << script.error();
  ASSERT_EQ(script->size(), 8u);
  // The new name order_neu is not a keyword, so it stays bare while the old name "order" is
  // quoted.
  EXPECT_EQ((*script)[2], "CREATE TABLE order_neu (\n  id INTEGER PRIMARY KEY,\n  qty INT\n);");
  EXPECT_EQ((*script)[3], "INSERT INTO order_neu (id, qty) SELECT id, qty FROM \"order\";");
  EXPECT_EQ((*script)[4], "DROP TABLE \"order\";");
  EXPECT_EQ((*script)[5], "ALTER TABLE order_neu RENAME TO \"order\";");
  runAndExpectRowsKept(*db, "order", *script);
}

// Each case: a table, a request, the CREATE TABLE statement of the script; the script must
// then run and keep every row.
struct ScriptCase {
  std::string name;
  std::string setup;  // creates and fills table t
  Rebuild request;
  std::string create;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.name; }

class RebuildScriptCaseTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(RebuildScriptCaseTest, WritesTheTableAndTheScriptRuns) {
  const ScriptCase& c = GetParam();
  // customers and products exist for the foreign-key cases; customers holds 1 and 2, so every
  // reference in the setups resolves.
  auto db = openWith(
      "CREATE TABLE customers (id INTEGER PRIMARY KEY); INSERT INTO customers VALUES (1), (2);"
      "CREATE TABLE products (code TEXT PRIMARY KEY); INSERT INTO products VALUES ('p1');" +
      c.setup);
  auto script = rebuildSql(*db, "t", c.request);
  ASSERT_TRUE(script.ok()) << script.error();
  // Index 2 is the CREATE TABLE statement, so shorter scripts cannot be compared.
  ASSERT_GE(script->size(), 3u);
  EXPECT_EQ((*script)[2], c.create);
  runAndExpectRowsKept(*db, "t", *script);
  // An empty check means every kept or added foreign key still matches the copied rows.
  ExecOutcome violations = db->exec("PRAGMA foreign_key_check");
  ASSERT_FALSE(violations.error);
  EXPECT_TRUE(violations.results.front().rows.empty());
}

// Cases cover several rules. A column that becomes the key loses its NOT NULL, while other NOT
// NULLs stay. A composite key keeps its key order. An empty type removes the type, and
// time-keyword column names are quoted. Defaults are written back to parse again. Foreign keys on
// other columns keep their actions. A single-column UNIQUE on the new key is dropped as redundant,
// while a composite one that includes it stays. A column-level UNIQUE becomes a table constraint.
INSTANTIATE_TEST_SUITE_P(
    Cases, RebuildScriptCaseTest,
    ::testing::Values(
        ScriptCase{"RemovesTheKey",
                   "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL); INSERT INTO t VALUES (1, 'a');",
                   primaryKey(""), "CREATE TABLE t_neu (\n  id INTEGER,\n  name TEXT NOT NULL\n);"},
        ScriptCase{"RemovesTheKeyKeepingDeclaredNotNull",
                   "CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, n); INSERT INTO t VALUES (1, 2);", primaryKey(""),
                   "CREATE TABLE t_neu (\n  id INTEGER NOT NULL,\n  n\n);"},
        ScriptCase{"KeyReplacesNotNull",
                   "CREATE TABLE t (id INTEGER NOT NULL, code TEXT NOT NULL); INSERT INTO t VALUES (1, 'a');",
                   primaryKey("code"), "CREATE TABLE t_neu (\n  id INTEGER NOT NULL,\n  code TEXT PRIMARY KEY\n);"},
        ScriptCase{"KeepsACompositeKeyInKeyOrder",
                   "CREATE TABLE t (a TEXT, b INT, c, PRIMARY KEY (b, a)); INSERT INTO t VALUES ('x', 1, 2.5);",
                   types({{"c", "REAL"}}),
                   "CREATE TABLE t_neu (\n  a TEXT,\n  b INT,\n  c REAL,\n  PRIMARY KEY (b, a)\n);"},
        ScriptCase{"ChangesAndRemovesTypes",
                   "CREATE TABLE t (id INTEGER, name TEXT, price); INSERT INTO t VALUES (1, 'a', 2);",
                   types({{"id", ""}, {"name", "VARCHAR(20)"}, {"price", "DECIMAL(10, 2)"}}),
                   "CREATE TABLE t_neu (\n  id,\n  name VARCHAR(20),\n  price DECIMAL(10, 2)\n);"},
        ScriptCase{"CopiesColumnsNamedLikeTimeKeywords",
                   "CREATE TABLE t (current_date TEXT, current_time TEXT); INSERT INTO t VALUES ('d', 't');", Rebuild{},
                   "CREATE TABLE t_neu (\n  \"current_date\" TEXT,\n  \"current_time\" TEXT\n);"},
        ScriptCase{"KeepsDefaultExpressions",
                   "CREATE TABLE t (a INT DEFAULT (1 + 2), b TEXT DEFAULT CURRENT_TIMESTAMP, c DEFAULT -1,"
                   " d TEXT DEFAULT (datetime('now')), e DEFAULT 'it''s', f DEFAULT x'00', g DEFAULT abc);"
                   "INSERT INTO t (a, b, d) VALUES (7, 'b', 'd');",
                   Rebuild{},
                   "CREATE TABLE t_neu (\n  a INT DEFAULT (1 + 2),\n  b TEXT DEFAULT CURRENT_TIMESTAMP,\n"
                   "  c DEFAULT -1,\n  d TEXT DEFAULT (datetime('now')),\n  e DEFAULT 'it''s',\n"
                   "  f DEFAULT x'00',\n  g DEFAULT abc\n);"},
        ScriptCase{"AddsAForeignKeyToTheReferencedKey",
                   "CREATE TABLE t (id INTEGER PRIMARY KEY, customer_id INT); INSERT INTO t VALUES (1, 2);",
                   foreignKey({"customer_id", "customers", ""}),
                   "CREATE TABLE t_neu (\n  id INTEGER PRIMARY KEY,\n  customer_id INT,\n"
                   "  FOREIGN KEY (customer_id) REFERENCES customers\n);"},
        ScriptCase{"RemovesAForeignKey",
                   "CREATE TABLE t (id INTEGER PRIMARY KEY, customer_id INT REFERENCES customers (id)"
                   " ON DELETE CASCADE); INSERT INTO t VALUES (1, 2);",
                   foreignKey({"customer_id", "", ""}),
                   "CREATE TABLE t_neu (\n  id INTEGER PRIMARY KEY,\n  customer_id INT\n);"},
        ScriptCase{"KeepsOtherForeignKeysWithTheirActions",
                   "CREATE TABLE t (customer_id INT REFERENCES customers (id) ON DELETE CASCADE"
                   " ON UPDATE SET NULL, product TEXT); INSERT INTO t VALUES (1, 'p1');",
                   foreignKey({"product", "products", "code"}),
                   "CREATE TABLE t_neu (\n  customer_id INT,\n  product TEXT,\n"
                   "  FOREIGN KEY (customer_id) REFERENCES customers (id) ON UPDATE SET NULL ON DELETE CASCADE,\n"
                   "  FOREIGN KEY (product) REFERENCES products (code)\n);"},
        ScriptCase{"ReplacesTheForeignKeyOfTheColumn",
                   "CREATE TABLE clients (id INTEGER PRIMARY KEY); INSERT INTO clients VALUES (1);"
                   "CREATE TABLE t (customer_id INT REFERENCES customers (id) ON DELETE CASCADE);"
                   "INSERT INTO t VALUES (1);",
                   foreignKey({"customer_id", "clients", "id"}),
                   "CREATE TABLE t_neu (\n  customer_id INT,\n  FOREIGN KEY (customer_id) REFERENCES clients (id)\n);"},
        ScriptCase{"KeepsCompositeForeignKeysWhenOneOfTheirColumnsChanges",
                   "CREATE TABLE pair (x INT, y INT, PRIMARY KEY (x, y)); INSERT INTO pair VALUES (1, 2);"
                   "CREATE TABLE t (a INT, b INT, FOREIGN KEY (a, b) REFERENCES pair (x, y));"
                   "INSERT INTO t VALUES (1, 2);",
                   foreignKey({"a", "", ""}),
                   "CREATE TABLE t_neu (\n  a INT,\n  b INT,\n  FOREIGN KEY (a, b) REFERENCES pair (x, y)\n);"},
        ScriptCase{"KeepsUniqueConstraintsExceptOnTheNewKey",
                   "CREATE TABLE t (id INTEGER, email TEXT UNIQUE, a, b, UNIQUE (id), UNIQUE (id, a));"
                   "INSERT INTO t VALUES (1, 'x@y', 1, 2), (2, 'z@y', 1, 2);",
                   primaryKey("id"),
                   "CREATE TABLE t_neu (\n  id INTEGER PRIMARY KEY,\n  email TEXT,\n  a,\n  b,\n"
                   "  UNIQUE (id, a),\n  UNIQUE (email)\n);"},
        ScriptCase{"KeepsUniqueConstraintsOnOtherKeys",
                   "CREATE TABLE t (id INTEGER, email TEXT UNIQUE, UNIQUE (id)); INSERT INTO t VALUES (1, 'x@y');",
                   primaryKey("email"),
                   "CREATE TABLE t_neu (\n  id INTEGER,\n  email TEXT PRIMARY KEY,\n  UNIQUE (id)\n);"}),
    [](const ::testing::TestParamInfo<ScriptCase>& param) { return param.param.name; });

TEST(RebuildSQLTest, HostileNamesAreQuotedAndTheScriptKeepsDataIndexesAndTriggers) {
  const std::string table = "my \"odd\" table";
  // The names use quotes, spaces, keywords, a time keyword and non-ASCII letters. The table also
  // has an index and a trigger that must outlive the rebuild.
  auto db = openWith(
      "CREATE TABLE \"my \"\"odd\"\" table\" (\"select\" TEXT, \"a b\" INTEGER, \"x\"\"y\" TEXT,"
      " \"current_date\" TEXT, \"limit\" INT, \"Grüße\" TEXT);"
      "INSERT INTO \"my \"\"odd\"\" table\" VALUES ('s1', 1, 'q1', 'kept-1', 10, 'g1'),"
      " ('s2', 2, 'q2', 'kept-2', 20, 'g2');"
      "CREATE INDEX \"by x\"\"y\" ON \"my \"\"odd\"\" table\" (\"x\"\"y\");"
      "CREATE TABLE log (v);"
      "CREATE TRIGGER \"on insert\" AFTER INSERT ON \"my \"\"odd\"\" table\""
      " BEGIN INSERT INTO log VALUES (new.\"a b\"); END;");
  // One request both moves the key and changes a type, so both edits must land in the same CREATE
  // statement.
  Rebuild request = primaryKey("a b");
  request.types = std::map<std::string, std::string>{{"limit", "BIGINT"}};
  auto script = rebuildSql(*db, table, request);
  ASSERT_TRUE(script.ok()) << script.error();
  // 8 statements plus one each to recreate the index and the trigger.
  ASSERT_EQ(script->size(), 10u);
  EXPECT_EQ((*script)[2],
            "CREATE TABLE \"my \"\"odd\"\" table_neu\" (\n  \"select\" TEXT,\n  \"a b\" INTEGER PRIMARY KEY,\n"
            "  \"x\"\"y\" TEXT,\n  \"current_date\" TEXT,\n  \"limit\" BIGINT,\n  \"Grüße\" TEXT\n);");
  EXPECT_EQ((*script)[3],
            "INSERT INTO \"my \"\"odd\"\" table_neu\" (\"select\", \"a b\", \"x\"\"y\", \"current_date\", \"limit\", "
            "\"Grüße\") SELECT \"select\", \"a b\", \"x\"\"y\", \"current_date\", \"limit\", \"Grüße\" FROM "
            "\"my \"\"odd\"\" table\";");

  runAndExpectRowsKept(*db, table, *script);
  // The insert must fire the recreated trigger, the index must be back under its odd name, and "a
  // b" must now be the key.
  ExecOutcome after = db->exec(
      "INSERT INTO \"my \"\"odd\"\" table\" (\"a b\") VALUES (7);"
      "SELECT v FROM log;"
      "SELECT name FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL;"
      "SELECT pk FROM pragma_table_info('my \"odd\" table') WHERE name = 'a b';");
  ASSERT_FALSE(after.error) << after.error->message;
  ASSERT_EQ(after.results.size(), 4u);
  // The log holds only the new row's 7, because the copied rows were written by INSERT ... SELECT
  // into t_neu, which has no trigger.
  EXPECT_EQ(after.results[1].rows, (std::vector<Row>{{int64_t{7}}}));
  EXPECT_EQ(after.results[2].rows, (std::vector<Row>{{std::string("by x\"y")}}));
  EXPECT_EQ(after.results[3].rows, (std::vector<Row>{{int64_t{1}}}));
}

TEST(RebuildSQLTest, KeepsTheRowsAndReferencesOfTablesThatReferenceIt) {
  // child references t with ON DELETE CASCADE. With foreign keys enforced, dropping t would delete
  // its rows first, and the cascade would empty child.
  auto db = openWith(
      "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'a'), (2, 'b');"
      "CREATE TABLE child (t_id INT REFERENCES t (id) ON DELETE CASCADE);"
      "INSERT INTO child VALUES (1), (2), (2);");
  auto script = rebuildSql(*db, "t", types({{"name", "VARCHAR(10)"}}));
  ASSERT_TRUE(script.ok()) << script.error();
  runAndExpectRowsKept(*db, "t", *script);
  // child keeps all three rows, including the repeated 2.
  EXPECT_EQ(rowsOf(*db, "child"), (std::vector<std::string>{"[1]", "[2]", "[2]"}));
  // child's key still names t, and deleting id 2 cascades to both rows that held 2, leaving 1.
  ExecOutcome after = db->exec(
      "SELECT \"table\" FROM pragma_foreign_key_list('child');"
      "DELETE FROM t WHERE id = 2; SELECT count(*) FROM child;");
  ASSERT_FALSE(after.error) << after.error->message;
  EXPECT_EQ(after.results[0].rows, (std::vector<Row>{{std::string("t")}}));
  EXPECT_EQ(after.results[2].rows, (std::vector<Row>{{int64_t{1}}}));
}

TEST(RebuildSQLTest, RejectsUnknownNamesAndTypesThatAreNoTypeName) {
  auto db = openWith("CREATE TABLE t (id INTEGER, name TEXT);");
  struct Case {
    std::string table;
    Rebuild request;
    std::string error;
  };
  // Table and column names match exactly ("T x" and "ID" fail), and an empty column name is
  // unknown. A type fails when it carries a constraint or extra SQL text, not only when its syntax
  // is broken.
  const Case cases[] = {
      {"nope", Rebuild{}, "unknown table \"nope\""},
      {"T x", Rebuild{}, "unknown table \"T x\""},
      {"t", primaryKey("nope"), "unknown column \"nope\""},
      {"t", primaryKey("ID"), "unknown column \"ID\""},
      {"t", types({{"name", "TEXT"}, {"nope", "INT"}}), "unknown column \"nope\""},
      {"t", foreignKey({"nope", "customers", ""}), "unknown column \"nope\""},
      {"t", foreignKey({"", "customers", ""}), "unknown column \"\""},
      {"t", types({{"name", "INT DEFAULT 5"}}), "invalid type \"INT DEFAULT 5\""},
      {"t", types({{"name", "TEXT NOT NULL"}}), "invalid type \"TEXT NOT NULL\""},
      {"t", types({{"name", "TEXT); DROP TABLE t; --"}}), "invalid type \"TEXT); DROP TABLE t; --\""},
  };
  for (const Case& c : cases) {
    auto script = rebuildSql(*db, c.table, c.request);
    ASSERT_FALSE(script.ok()) << c.error;
    EXPECT_EQ(script.error(), c.error);
  }
  // A key that does not exist is named before a bad type is looked at.
  Rebuild both = primaryKey("nope");
  both.types = std::map<std::string, std::string>{{"name", "BAD TYPE ("}};
  auto script = rebuildSql(*db, "t", both);
  ASSERT_FALSE(script.ok());
  EXPECT_EQ(script.error(), "unknown column \"nope\"");
}

TEST(RebuildSQLTest, ClosedDatabaseFails) {
  auto db = openWith("CREATE TABLE t (x);");
  ASSERT_TRUE(db->close().ok());
  // A closed database fails with its own message before any name is checked.
  auto script = primaryKeySql(*db, "t", "x");
  ASSERT_FALSE(script.ok());
  EXPECT_EQ(script.error(), "database is closed");
}

TEST(QuoteIdentIfNeededTest, LeavesPlainNamesBareAndQuotesTheRest) {
  // A name stays bare only if it is plain: letters, digits and underscores that do not start with
  // a digit, and not a keyword in any letter case. Otherwise it is quoted with inner quotes
  // doubled, as x"y becomes "x""y". The empty name becomes "".
  const std::pair<std::string, std::string> cases[] = {
      {"id", "id"},
      {"customer_id", "customer_id"},
      {"_x1", "_x1"},
      {"order_neu", "order_neu"},
      {"Name2", "Name2"},
      {"order", "\"order\""},
      {"Order", "\"Order\""},
      {"key", "\"key\""},
      {"where", "\"where\""},
      {"limit", "\"limit\""},                // a keyword outside the fixed list
      {"current_date", "\"current_date\""},  // bare, it would read today's date
      {"1abc", "\"1abc\""},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"x\"y", "\"x\"\"y\""},
      {"Grüße", "\"Grüße\""},
      {"a-b", "\"a-b\""},
  };
  for (const auto& [name, quoted] : cases) EXPECT_EQ(quoteIdentIfNeeded(name), quoted) << name;
  EXPECT_EQ(quoteAll({"a", "order", "b c"}), (std::vector<std::string>{"a", "\"order\"", "\"b c\""}));
}

TEST(IsPlainTypeNameTest, AcceptsTypeNamesOnly) {
  // A type passes when it is one or more words, optionally followed by one parenthesized list of
  // one or two signed numbers. Inner spaces and outer blanks are allowed.
  const std::string valid[] = {"TEXT",
                               "integer",
                               "VARCHAR(20)",
                               "VARCHAR (20)",
                               "DECIMAL(10, 2)",
                               "DECIMAL( -1 , +2.5 )",
                               "UNSIGNED BIG INT",
                               "DOUBLE PRECISION",
                               "my_type2",
                               " TEXT ",
                               "NATIVE CHARACTER(70)"};
  for (const std::string& type : valid) EXPECT_TRUE(isPlainTypeName(type)) << type;
  // It fails on empty or blank text, any constraint keyword, quotes, comments or semicolons,
  // unbalanced or non-numeric parentheses, three numbers, a word after the parentheses, or a word
  // starting with a digit.
  const std::string invalid[] = {"",
                                 "   ",
                                 "INT DEFAULT 5",
                                 "TEXT NOT NULL",
                                 "INT PRIMARY KEY",
                                 "TEXT COLLATE NOCASE",
                                 "INT REFERENCES t",
                                 "VARCHAR(20",
                                 "VARCHAR(a)",
                                 "VARCHAR()",
                                 "DECIMAL(1, 2, 3)",
                                 "INT)",
                                 "INT; DROP TABLE t",
                                 "\"quoted\"",
                                 "INT -- comment",
                                 "1INT",
                                 "TEXT\nNOT",
                                 "CHAR(1) CHECK (1)",
                                 "CHAR(1) x"};
  for (const std::string& type : invalid) EXPECT_FALSE(isPlainTypeName(type)) << type;
}

TEST(DefaultExpressionTest, ParenthesisesExpressionsAndLeavesLiteralsBare) {
  // What SQLite reports as the default, and how it must follow DEFAULT to parse again.
  const std::pair<std::string, std::string> cases[] = {
      {"0", "0"},
      {"-1.5", "-1.5"},
      {"+1", "+1"},
      {"- 1", "- 1"},
      {"1e5", "1e5"},
      {".5", ".5"},
      {"0x1F", "0x1F"},
      {"'x'", "'x'"},
      {"'it''s'", "'it''s'"},
      {"x'00'", "x'00'"},
      {"NULL", "NULL"},
      {"TRUE", "TRUE"},
      {"CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"},
      {"abc", "abc"},
      {"\"x\"", "\"x\""},
      {"1 + 2", "(1 + 2)"},
      {"datetime('now')", "(datetime('now'))"},
      {"'a' || 'b'", "('a' || 'b')"},
      {"(1)", "((1))"},
      {"-abc", "(-abc)"},
      {"1e", "(1e)"},
      {"'open", "('open)"},
  };
  // Literals, signed numbers, NULL, TRUE, time keywords and lone names stay bare. Everything else
  // is wrapped in parentheses, including text that already has them, a negated name and malformed
  // text such as 1e or 'open.
  for (const auto& [stored, written] : cases) EXPECT_EQ(defaultExpression(stored), written) << stored;
}

TEST(FkDefTest, WritesTheConstraintText) {
  // FkDef fields here are from columns, to columns, table, the ON UPDATE action and the ON DELETE
  // action. NO ACTION and empty actions are left out, and an empty to list leaves out the
  // referenced columns.
  const std::pair<FkDef, std::string> cases[] = {
      {{{"customer_id"}, {}, "customers", "NO ACTION", "NO ACTION"}, "FOREIGN KEY (customer_id) REFERENCES customers"},
      {{{"a", "b c"}, {"x", "y"}, "order", "", ""}, "FOREIGN KEY (a, \"b c\") REFERENCES \"order\" (x, y)"},
      {{{"c"}, {"id"}, "p", "CASCADE", "SET NULL"},
       "FOREIGN KEY (c) REFERENCES p (id) ON UPDATE CASCADE ON DELETE SET NULL"},
      {{{"c"}, {}, "p", "NO ACTION", "RESTRICT"}, "FOREIGN KEY (c) REFERENCES p ON DELETE RESTRICT"},
  };
  for (const auto& [key, text] : cases) EXPECT_EQ(key.sql(), text);
}

TEST(ForeignKeyListTest, GroupsCompositeKeysInColumnOrder) {
  auto db = openWith(
      "CREATE TABLE p (x, y, z, PRIMARY KEY (x, y));"
      "CREATE TABLE c (a, b, d REFERENCES p ON DELETE CASCADE, FOREIGN KEY (b, a) REFERENCES p (x, y));");
  // foreignKeyList needs the raw connection, which locked passes to the lambda.
  auto keys = db->locked([](sqlite3* conn) { return foreignKeyList(conn, "c"); });
  ASSERT_TRUE(keys.ok()) << keys.error();
  std::vector<FkDef> sorted = *keys;
  // Sorted by from columns, so the check does not depend on the order the list is returned in.
  std::sort(sorted.begin(), sorted.end(), [](const FkDef& l, const FkDef& r) { return l.from < r.from; });
  // The composite key stays one entry with its columns in declared order (b, a to x, y). d's key
  // has no to columns because it names no columns in p.
  EXPECT_EQ(sorted, (std::vector<FkDef>{{{"b", "a"}, {"x", "y"}, "p", "NO ACTION", "NO ACTION"},
                                        {{"d"}, {}, "p", "NO ACTION", "CASCADE"}}));
}

}  // namespace
}  // namespace tovrel::db
