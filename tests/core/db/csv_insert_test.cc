/*
 * Tests insertRecords, which inserts parsed CSV records several per statement, by comparing it
 * with a reference that inserts one record per statement. Each case reads id,x lines with readCsv
 * and types both columns with readColumn. It then fills one fresh in-memory connection each way
 * and compares every row, with its rowid and the storage types. The cases vary key order, empty
 * and negative keys, the largest rowids, and the connection's parameter limit, which shrinks how
 * many records share one statement.
 */
#include "core/db/csv_insert.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace tovrel::db {
namespace {

// A plain in-memory connection with the table t (id INTEGER PRIMARY KEY, x); both inserts
// below fill such a table, and their rows are compared.
class Connection {
 public:
  Connection() {
    sqlite3_open(":memory:", &conn_);
    // id INTEGER PRIMARY KEY makes id the rowid, so a NULL key takes the next free rowid.
    exec("CREATE TABLE t (id INTEGER PRIMARY KEY, x REAL)");
  }
  ~Connection() { sqlite3_close(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* get() { return conn_; }
  void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(conn_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

  // Every row as "rowid id:type x:type", in rowid order.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    auto collect = [](void* rows, int columns, char** values, char**) {
      std::string row;
      for (int i = 0; i < columns; ++i) row += std::string(i == 0 ? "" : " ") + (values[i] ? values[i] : "-");
      static_cast<std::vector<std::string>*>(rows)->push_back(row);
      return 0;
    };
    sqlite3_exec(conn_,
                 "SELECT rowid, quote(id) || ':' || typeof(id), quote(x) || ':' || typeof(x) FROM t ORDER BY rowid",
                 collect, &out, nullptr);
    return out;
  }

 private:
  sqlite3* conn_ = nullptr;
};

// The reference: one INSERT per record, the key bound as it is written (NULL when empty).
void insertOneByOne(Connection& conn, const CsvRecords& data, const std::vector<TypedColumn>& columns) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(conn.get(), "INSERT INTO t VALUES (?, ?)", -1, &statement, nullptr);
  for (std::size_t row = 0; row < data.size(); ++row) {
    for (std::size_t column = 0; column < 2; ++column) {
      const int parameter = static_cast<int>(column) + 1;
      // An empty cell is bound as NULL, so an empty key lets SQLite assign the rowid.
      if (cellOf(data[row], column).empty()) {
        sqlite3_bind_null(statement, parameter);
      } else if (columns[column].type == ColumnType::Integer) {
        // readColumn has already converted the cells, and its integers and reals are indexed by
        // record.
        sqlite3_bind_int64(statement, parameter, columns[column].integers[row]);
      } else {
        sqlite3_bind_double(statement, parameter, columns[column].reals[row]);
      }
    }
    ASSERT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
}

std::string numbered(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += std::to_string(i) + "," + std::to_string(i) + ".5\n";
  return text;
}

TEST(CsvInsert, InsertsTheRowsOfOneInsertPerRecord) {
  struct Case {
    const char* name;
    std::string records;  // "id,x" lines
    int parameterLimit;   // the connection's limit on parameters; 0 leaves the default
    // When false, kNoRowidKey is passed instead of the key's column index 0.
    bool idIsRowid = true;
  };
  const Case cases[] = {
      {"numbered from 1, over several groups", numbered(1, 150), 0},
      {"numbered from 5", numbered(5, 70), 0},
      {"keys out of order and with gaps", "3,1\n1,2\n2,3\n10,4\n11,5\n4,6\n", 0},
      {"negative keys", "-3,1\n-2,2\n-1,3\n0,4\n1,5\n2,6\n", 0},
      {"empty keys take the next rowid", ",1\n,2\n7,3\n,4\n5,5\n9,6\n,7\n", 0},
      {"the largest rowid", "9223372036854775806,1\n9223372036854775807,2\n1,3\n", 0},
      {"a few records per statement", numbered(1, 20) + "40,1\n41,2\n", 6},
      {"one record per statement", numbered(1, 9), 3},
      {"no rowid key", numbered(1, 70) + ",1\n", 0, false},
  };
  for (const Case& c : cases) {
    std::string text = c.records;
    // Comma separator, with leading space skipped.
    auto data = readCsv(text, CsvReaderOptions{",", true});
    ASSERT_TRUE(data.ok()) << c.name;
    std::vector<TypedColumn> columns{readColumn(*data, 0), readColumn(*data, 1)};
    // The key column must be typed Integer even when some keys are empty.
    ASSERT_EQ(columns[0].type, ColumnType::Integer) << c.name;

    Connection reference;
    insertOneByOne(reference, *data, columns);
    Connection grouped;
    if (c.parameterLimit > 0) sqlite3_limit(grouped.get(), SQLITE_LIMIT_VARIABLE_NUMBER, c.parameterLimit);
    // insertRecords is called inside a transaction that the test opens and commits.
    grouped.exec("BEGIN");
    Result<void> done = insertRecords(grouped.get(), "t", *data, columns, c.idIsRowid ? 0 : kNoRowidKey);
    ASSERT_TRUE(done.ok()) << c.name << ": " << done.error();
    grouped.exec("COMMIT");
    EXPECT_EQ(grouped.rows(), reference.rows()) << c.name;
    // The row count is also checked, so a dropped record shows even if both connections agreed.
    EXPECT_EQ(grouped.rows().size(), data->size()) << c.name;
  }
}

TEST(CsvInsert, AFailingStatementGivesSQLitesMessage) {
  std::string text = numbered(1, 100) + "50,1\n";  // a repeated key in the tail statement
  auto data = readCsv(text, CsvReaderOptions{",", true});
  ASSERT_TRUE(data.ok());
  Connection conn;
  Result<void> done = insertRecords(conn.get(), "t", *data, {readColumn(*data, 0), readColumn(*data, 1)}, 0);
  ASSERT_FALSE(done.ok());
  // The message joins SQLite's text for the result code with the connection's detailed message.
  EXPECT_EQ(done.error(), "constraint failed: UNIQUE constraint failed: t.id");
}

}  // namespace
}  // namespace tovrel::db
