/*
 * Tests exportTable, which writes a table or view of a Db to a ByteSink as CSV. The fixture opens
 * a database holding a table of mixed column types, a view, and a table whose name and column need
 * quoting. exported gathers the output in a StringSink and checks that the call succeeded. The
 * cases cover the plain and excel flavours, exporting past the row limit, refusing unknown names
 * with nothing written, and returning a sink's write error unchanged.
 */
#include "core/db/csv_export.h"

#include <gtest/gtest.h>

#include "core/db/csv_sink.h"
#include "core/db/db.h"

namespace tovrel::db {
namespace {

class CsvExport : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Db::open();
    ASSERT_TRUE(opened.ok()) << opened.error();
    db_ = std::move(*opened);
    // Row 1 holds a REAL next to the same digits as TEXT, a NULL, a five-byte blob and a datetime
    // at midnight. Row 2 holds an infinite REAL, text containing a semicolon, a one-byte blob and
    // a datetime with an offset.
    ExecOutcome made = db_->exec(
        "CREATE TABLE items (id INTEGER, r REAL, t TEXT, n, b BLOB, d DATETIME);"
        "INSERT INTO items VALUES (1, 2.5, '2.5', NULL, x'FF00FF00FF', '2024-03-01 00:00:00');"
        "INSERT INTO items VALUES (2, 1e999, 'a;b', NULL, x'41', '2024-03-01T10:00:00+02:00');"
        "CREATE VIEW cheap AS SELECT id, t FROM items WHERE id = 1;"
        "CREATE TABLE \"we\"\"ird\" (\" x\" TEXT); INSERT INTO \"we\"\"ird\" VALUES (' lead');");
    ASSERT_FALSE(made.error) << made.error->message;
  }

  std::string exported(std::string_view name, char separator, bool excel) {
    StringSink sink;
    auto written = exportTable(*db_, name, sink, separator, excel);
    EXPECT_TRUE(written.ok()) << written.error();
    return sink.text();
  }

  std::unique_ptr<Db> db_;
};

TEST_F(CsvExport, WritesTablesAndViewsInBothFlavours) {
  // The blob x'41' comes out as A, while the five-byte blob becomes a size note. The midnight
  // datetime keeps only its date, and the +02:00 value is shifted to 08:00:00 with no offset. With
  // comma as the separator, a;b needs no quotes.
  EXPECT_EQ(exported("items", ',', false),
            "id,r,t,n,b,d\n"
            "1,2.5,2.5,,<BLOB 5 bytes>,2024-03-01\n"
            "2,Inf,a;b,,A,2024-03-01 08:00:00\n");
  // In the excel flavour the output starts with three marker bytes and lines end in CR LF. The
  // REAL 2.5 becomes 2,5 while the TEXT '2.5' stays as it is, and a;b is quoted because it now
  // holds the separator.
  EXPECT_EQ(exported("items", ';', true),
            "\xEF\xBB\xBF"
            "id;r;t;n;b;d\r\n"
            "1;2,5;2.5;;<BLOB 5 bytes>;2024-03-01\r\n"
            "2;Inf;\"a;b\";;A;2024-03-01 08:00:00\r\n");
  EXPECT_EQ(exported("cheap", ',', false), "id,t\n1,2.5\n");
  // The name is passed without SQL quoting. The leading blank in both the header and the value
  // forces CSV quoting.
  EXPECT_EQ(exported("we\"ird", ',', false), "\" x\"\n\" lead\"\n");
}

TEST_F(CsvExport, ExportsEveryRowWithoutTheRowLimit) {
  ASSERT_FALSE(db_->exec("CREATE TABLE many AS WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                         "WHERE i < 10001) SELECT i FROM c")
                   .error);
  std::string text = exported("many", ',', false);
  // 10001 data lines plus the header make 10002 newlines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10002);
  EXPECT_TRUE(text.ends_with("\n10001\n"));
}

TEST_F(CsvExport, RefusesUnknownNames) {
  for (auto [name, message] :
       {std::pair{"nope", "unknown table \"nope\""}, std::pair{"items\" --", "unknown table \"items\\\" --\""},
        std::pair{"sqlite_schema", "unknown table \"sqlite_schema\""}}) {
    StringSink sink;
    auto written = exportTable(*db_, name, sink, ',', false);
    ASSERT_FALSE(written.ok()) << name;
    EXPECT_EQ(written.error(), message);
    // A refused name writes nothing to the sink.
    EXPECT_EQ(sink.text(), "");
  }
}

class FailingSink : public ByteSink {
 public:
  // Every write fails, so the export's first write decides the error it returns.
  Result<void> write(std::string_view) override { return fail("write out.csv: disk full"); }
};

TEST_F(CsvExport, GivesTheSinksError) {
  FailingSink sink;
  auto written = exportTable(*db_, "items", sink, ',', false);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "write out.csv: disk full");
}

}  // namespace
}  // namespace tovrel::db
