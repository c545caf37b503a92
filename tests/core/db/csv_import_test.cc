/*
 * Tests loadCsv, which loads CSV text into a new table of a Db, guided by an info string of
 * key=value words such as table, sep and pk. The fixture opens a default database for each test.
 * query returns the rows of a statement's last result as JSON, and load expects success and
 * returns the CsvResult. The cases cover type inference and trimming, separator detection and
 * short records, the choice and refusal of a primary key, grouped inserts, and failures. In the
 * failures tested, no new table remains, and a transaction the caller opened stays open.
 */
#include "core/db/csv_import.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <string>

#include "core/db/db.h"

namespace tovrel::db {
namespace {

using nlohmann::json;

class CsvImport : public ::testing::Test {
 protected:
  void SetUp() override { db_ = open(Options{}); }

  // Options are passed through so a test can open a second database with a time limit.
  static std::unique_ptr<Db> open(Options options) {
    auto opened = Db::open(options);
    EXPECT_TRUE(opened.ok()) << opened.error();
    return std::move(*opened);
  }

  // The rows of a query, as JSON display values.
  json query(Db& db, const std::string& sql) {
    ExecOutcome outcome = db.exec(sql);
    EXPECT_FALSE(outcome.error) << sql << ": " << (outcome.error ? outcome.error->message : "");
    // A statement without a result set yields an empty array, so callers need not check for one.
    if (outcome.results.empty()) return json::array();
    return json(outcome.results.back().rows);
  }
  json query(const std::string& sql) { return query(*db_, sql); }

  json tableNames() { return query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"); }

  CsvResult load(std::string_view info, std::string_view text) {
    LoadOutcome outcome = loadCsv(*db_, info, text);
    EXPECT_FALSE(outcome.error) << info << ": " << outcome.error->code << " " << outcome.error->message;
    EXPECT_TRUE(outcome.result);
    // On failure an empty CsvResult comes back, so the test keeps running and reports each
    // mismatch.
    return outcome.result.value_or(CsvResult{});
  }

  std::unique_ptr<Db> db_;
};

TEST_F(CsvImport, LoadsTheTextIntoANewTable) {
  CsvResult result = load("table=people", "id,name\n1,Ann\n2,Bob\n");
  // id holds only unique, non-empty integers, so it becomes INTEGER PRIMARY KEY and is reported as
  // primaryKey.
  EXPECT_EQ(json(result), json::parse(R"j({"table":"people","columns":["id","name"],"types":["INTEGER","TEXT"],
      "primaryKey":"id","rows":2,"createSql":"CREATE TABLE \"people\" (\"id\" INTEGER PRIMARY KEY, \"name\" TEXT)"})j"));
  EXPECT_EQ(query("SELECT * FROM people"), json::parse(R"([[1,"Ann"],[2,"Bob"]])"));
}

TEST_F(CsvImport, StoresTypedTrimmedValues) {
  // Cells are trimmed before typing, but header names keep their blanks ("wert "). With ';' as the
  // separator, 2,50 is not a number, so Preis stays TEXT. wert holds 2.5 and 1, so it is REAL and
  // stores 1 as 1.0. Empty cells become NULL, and an all-empty column is TEXT.
  CsvResult result = load("table=t sep=;", "ID; Preis;wert ;leer\n 1 ; 2,50 ;  2.5 ;\n2;x; 1;\n3;;;\n");
  EXPECT_EQ(result.columns, (std::vector<std::string>{"ID", "Preis", "wert ", "leer"}));
  EXPECT_EQ(result.types, (std::vector<std::string>{"INTEGER", "TEXT", "REAL", "TEXT"}));
  EXPECT_EQ(result.primaryKey, "ID");
  EXPECT_EQ(query("SELECT ID, Preis, \"wert \", typeof(\"wert \"), leer FROM t"),
            json::parse(R"([[1,"2,50",2.5,"real",null],[2,"x",1.0,"real",null],[3,null,null,"null",null]])"));
}

TEST_F(CsvImport, DetectsTheSeparatorAndPadsShortRecords) {
  // No sep is given, so the ';' in the first line is chosen. Record 2 lacks its second cell and
  // gets NULL. The third cell of record 3 has no column and is dropped.
  CsvResult result = load("table=preise", "ID;Preis\n1;2,50\n2\n3;4;extra\n");
  EXPECT_EQ(result.types, (std::vector<std::string>{"INTEGER", "TEXT"}));
  EXPECT_EQ(query("SELECT * FROM preise"), json::parse(R"([[1,"2,50"],[2,null],[3,"4"]])"));
  // sep=tab names the tab character.
  EXPECT_EQ(load("table=tabs sep=tab", "a\tb\n1\t2\n").types, (std::vector<std::string>{"INTEGER", "INTEGER"}));
}

TEST_F(CsvImport, ChoosesThePrimaryKey) {
  struct Case {
    const char* info;
    const char* text;
    const char* primaryKey;
  };
  // pk= matches a header regardless of ASCII case, and the result uses the header's own spelling.
  // Without pk, an id column in any case is chosen only if its values are non-empty, unique
  // integers. pk=none turns the choice off.
  const Case cases[] = {
      {"pk=Name", "id,name\n1,Ann\n2,Bob\n", "name"},
      // SQLite ignores case in ASCII letters only, so ÄNDERUNG and änderung can both be columns.
      {"pk=\xC3\xA4nderung", "\xC3\x84NDERUNG,\xC3\xA4nderung\nx,a\ny,b\n", "\xC3\xA4nderung"},  // exact wins
      {"pk=\xC3\x84nderung", "\xC3\x84NDERUNG,\xC3\xA4nderung\nx,a\ny,b\n", "\xC3\x84NDERUNG"},  // else first
      {"pk=none", "id,name\n1,Ann\n", ""},
      {"", "name,ID\nAnn,1\n", "ID"},        // the first id column, any case
      {"", "id,name\n1,Ann\n,Bob\n", ""},    // an empty id is never chosen
      {"", "id,name\n1,Ann\n1,Bob\n", ""},   // nor a repeated one
      {"", "id,name\na,Ann\nb,Bob\n", ""},   // nor a text one
      {"", "id,name\n7,Ann\n07,Bob\n", ""},  // nor one whose integers repeat
      {"", "ident,name\n1,Ann\n", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string info = "table=t";  // appended piece by piece: GCC 12 misreads "t" + std::string
    info += std::to_string(++n);
    info += ' ';
    info += c.info;
    CsvResult result = load(info, c.text);
    EXPECT_EQ(result.primaryKey, c.primaryKey) << c.info << " " << c.text;
    // primaryKey is left out of the JSON when no key is chosen.
    EXPECT_EQ(json(result).contains("primaryKey"), *c.primaryKey != '\0');
  }
}

TEST_F(CsvImport, LoadsManyRecordsWithTheirTypedValues) {
  // More records than one insert statement takes, ids numbered with a jump and a step back.
  std::string text = "id,quantity,price,name\n";
  json expected = json::array();
  for (int i = 1; i <= 200; ++i) {
    // Ids 1 to 100 ascend, then 101 to 200 map to 1101 to 1200, except i=150, which steps back to
    // 120.
    const int id = i <= 100 ? i : i == 150 ? 120 : i + 1000;
    text += std::to_string(id) + "," + std::to_string(i % 7) + "," + std::to_string(i) + ".25, name " +
            std::to_string(i) + "\n";
    expected.push_back(json::array({id, i % 7, i + 0.25, "name " + std::to_string(i)}));
  }
  CsvResult result = load("table=t", text);
  EXPECT_EQ(result.primaryKey, "id");
  EXPECT_EQ(result.rows, 200);
  json rows = query("SELECT id, quantity, price, name FROM t ORDER BY rowid");
  // Rows are read in rowid order, and the id is the rowid, so the expected rows are sorted by
  // their first element, the id.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(rows, expected);
  // rowid equals id in every row, so the key column aliases the rowid. price is REAL throughout.
  EXPECT_EQ(query("SELECT count(*) FROM t WHERE rowid = id AND typeof(price) = 'real'"), json::parse("[[200]]"));
}

TEST_F(CsvImport, RefusesBadCellsBeforeTouchingTheDatabase) {
  struct Case {
    const char* info;
    const char* text;
    const char* error;  // the error record as JSON
  };
  // Repeated keys are compared after trimming and as integers. ' 7 ' counts with 7, giving n=3,
  // and 07 repeats 7 but is reported as 07, the first spelling seen. pk_empty counts missing cells
  // too, so x has n=2.
  const Case cases[] = {
      {"sep=;", "a\n1\n", R"({"code":"csv_no_table","message":""})"},
      {"table=", "a\n1\n", R"({"code":"csv_no_table","message":""})"},
      {"table=t", "", R"({"code":"csv_empty","message":""})"},
      {"table=t", "\n\r\n", R"({"code":"csv_empty","message":""})"},
      {"table=t", "a,b\n1,x\"y\n", R"({"code":"csv_parse","message":"line 2, column 4: bare \" in non-quoted field"})"},
      {"table=t", "a\n\"1\n", R"({"code":"csv_parse","message":"line 2, column 1: quoted field not closed"})"},
      {"table=t pk=email", "id,name\n1,Ann\n",
       R"({"code":"csv_pk_unknown","message":"email","params":{"column":"email"}})"},
      {"table=t pk=id", "id,x\n7,a\n1,b\n7,c\n 7 ,d\n",
       R"({"code":"pk_not_unique","message":"id","params":{"column":"id","value":"7","n":3}})"},
      {"table=t pk=id", "id,x\n3,a\n07,b\n7,c\n",
       R"({"code":"pk_not_unique","message":"id","params":{"column":"id","value":"07","n":2}})"},
      {"table=t pk=ID", "id,x\n1,a\n,b\n", R"({"code":"pk_empty","message":"id","params":{"column":"id","n":1}})"},
      {"table=t pk=x", "id,x\n1\n2,\n3,c\n", R"({"code":"pk_empty","message":"x","params":{"column":"x","n":2}})"},
  };
  for (const Case& c : cases) {
    LoadOutcome outcome = loadCsv(*db_, c.info, c.text);
    ASSERT_TRUE(outcome.error) << c.info << " " << c.text;
    EXPECT_FALSE(outcome.result);
    json expected = json::parse(c.error);
    // These errors arise before any SQL runs, so they carry an empty statement and zero offset and
    // length.
    expected["statement"] = "";
    expected["offset"] = 0;
    expected["length"] = 0;
    EXPECT_EQ(json(*outcome.error), expected) << c.info << " " << c.text;
  }
  // None of the refused loads created a table.
  EXPECT_EQ(tableNames(), json::array());
}

TEST_F(CsvImport, LoadingTwiceFailsAndKeepsTheFirstTable) {
  load("table=people", "id,name\n1,Ann\n2,Bob\n");
  // A second load under an existing name fails with SQLite's message and leaves the first table's
  // rows as they were.
  LoadOutcome again = loadCsv(*db_, "table=people", "id,name\n3,Cid\n");
  ASSERT_TRUE(again.error);
  EXPECT_EQ(again.error->code, "sql");
  EXPECT_EQ(again.error->message, "table \"people\" already exists");
  EXPECT_EQ(query("SELECT * FROM people"), json::parse(R"([[1,"Ann"],[2,"Bob"]])"));
}

TEST_F(CsvImport, AFailureDuringTheInsertsLeavesNoTable) {
  // The third record's text exceeds the connection's length limit: two rows are in when the
  // insert fails.
  db_->locked([](sqlite3* conn) { sqlite3_limit(conn, SQLITE_LIMIT_LENGTH, 1000); });
  LoadOutcome outcome = loadCsv(*db_, "table=t", "id,x\n1,a\n2,b\n3," + std::string(2000, 'c') + "\n4,d\n");
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, "sql");
  EXPECT_EQ(outcome.error->message, "string or blob too big");
  // Both inserted rows and the table are gone, so the whole load ran in one transaction that was
  // rolled back.
  EXPECT_EQ(tableNames(), json::array());

  outcome = loadCsv(*db_, "table=t", "a,a\n1,2\n");  // fails at the CREATE, after BEGIN
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->message, "duplicate column name: a");
  EXPECT_EQ(tableNames(), json::array());
  load("table=t", "a\n1\n");  // the database is usable afterwards
}

TEST_F(CsvImport, TheTimeLimitStopsTheLoadAndRollsItBack) {
  // A 1 ms limit stops the 20000-record load with SQLite's "interrupted" error. The empty schema
  // shows the partial load was rolled back.
  std::unique_ptr<Db> db = open(Options{std::chrono::milliseconds(1)});
  std::string text = "id,name,value\n";
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + ",name " + std::to_string(i) + ",1.5\n";
  LoadOutcome outcome = loadCsv(*db, "table=big", text);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, "sql");
  EXPECT_EQ(outcome.error->message, "interrupted");
  EXPECT_EQ(query(*db, "SELECT count(*) FROM sqlite_schema"), json::parse("[[0]]"));
}

TEST_F(CsvImport, LeavesATransactionOfTheCellAlone) {
  // The caller's transaction is open, so the load's own BEGIN fails, and the load must not roll
  // back what it did not start.
  ASSERT_FALSE(db_->exec("CREATE TABLE keep (x); BEGIN; INSERT INTO keep VALUES (1)").error);
  LoadOutcome outcome = loadCsv(*db_, "table=t", "a\n1\n");
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->message, "cannot start a transaction within a transaction");
  ASSERT_FALSE(db_->exec("COMMIT").error);  // still open: the load did not roll it back
  EXPECT_EQ(query("SELECT * FROM keep"), json::parse("[[1]]"));
}

TEST_F(CsvImport, NamesFromTheCellNeverChangeTheStatement) {
  ASSERT_FALSE(db_->exec("CREATE TABLE keep (x)").error);
  // Info words end at white space, so the table name does without.
  CsvResult result =
      load("sep=, table=x\";DROP/**/TABLE/**/keep;--", "\"a\"\"b\",\"c\"\"); DROP TABLE keep; --\"\n1,2\n");
  // Quotes inside names are doubled within the quoted identifiers, so the text stays part of the
  // names and keep survives.
  EXPECT_EQ(result.columns, (std::vector<std::string>{"a\"b", "c\"); DROP TABLE keep; --"}));
  EXPECT_EQ(tableNames(), json::parse(R"([["keep"],["x\";DROP/**/TABLE/**/keep;--"]])"));
  EXPECT_EQ(query("SELECT name FROM pragma_table_info('x\";DROP/**/TABLE/**/keep;--')"),
            json::parse(R"([["a\"b"],["c\"); DROP TABLE keep; --"]])"));
  EXPECT_EQ(query("SELECT * FROM \"x\"\";DROP/**/TABLE/**/keep;--\""), json::parse("[[1,2]]"));
}

TEST_F(CsvImport, JsonOfInvalidUtf8NamesIsValid) {
  // A header with an invalid UTF-8 byte still loads, and dumping the result's JSON must not throw.
  CsvResult result = load("table=t", "a\xFF\n1\n");
  EXPECT_NO_THROW(json(result).dump());
}

}  // namespace
}  // namespace tovrel::db
