#include "core/db/csv_insert.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/db/prepared_statement.h"
#include "core/db/statement.h"

namespace tovrel::db {
namespace {

// "INSERT INTO table VALUES (?, ?), (?, ?)" for `records` groups of `columns` parameters.
std::string insertSql(std::string_view table, std::size_t columns, std::size_t records) {
  std::string group = "(";
  for (std::size_t i = 0; i < columns; ++i) group += i == 0 ? "?" : ", ?";
  group += ")";
  std::string sql = "INSERT INTO " + quoteIdent(table) + " VALUES ";
  sql.reserve(sql.size() + records * (group.size() + 2));
  for (std::size_t i = 0; i < records; ++i) {
    if (i > 0) sql += ", ";
    sql += group;
  }
  return sql;
}

// The rowid SQLite gives a row inserted with a NULL key: one larger than the largest rowid in
// the table, 1 in an empty table (at the largest possible rowid SQLite picks one at random,
// and this stops answering). Fed with every row in insert order.
class NextRowid {
 public:
  // True when SQLite would give key itself to a row inserted now with a NULL key.
  bool is(int64_t key) const {
    if (!known_) return false;
    if (!largest_) return key == 1;
    return *largest_ < std::numeric_limits<int64_t>::max() && key == *largest_ + 1;
  }
  // A row went in with this key.
  void inserted(int64_t key) { largest_ = largest_ ? std::max(*largest_, key) : key; }
  // A row went in with a NULL key (an empty cell): SQLite chose its rowid.
  void insertedWithoutKey() {
    if (!largest_) {
      largest_ = 1;
    } else if (*largest_ < std::numeric_limits<int64_t>::max()) {
      ++*largest_;
    } else {
      known_ = false;
    }
  }

 private:
  std::optional<int64_t> largest_;  // the largest rowid in the table; none while it is empty
  bool known_ = true;
};

// Binds the records' cells to one multi-row statement and runs it.
class GroupInsert {
 public:
  GroupInsert(sqlite3* conn, const CsvRecords& data, const std::vector<TypedColumn>& columns, std::size_t rowidKey)
      : conn_(conn), data_(data), columns_(columns), rowidKey_(rowidKey) {}

  // Binds records [first, first + count) and runs the statement once.
  Result<void> run(sqlite3_stmt* statement, std::size_t first, std::size_t count) {
    int parameter = 1;
    for (std::size_t row = first; row < first + count; ++row) {
      for (std::size_t column = 0; column < columns_.size(); ++column) {
        if (int rc = bindCell(statement, parameter++, row, column); rc != SQLITE_OK) {
          return fail(cleanMessage(conn_, rc));
        }
      }
    }
    if (int rc = sqlite3_step(statement); rc != SQLITE_DONE) return fail(cleanMessage(conn_, rc));
    sqlite3_reset(statement);
    return {};
  }

 private:
  // Binds record row's cell of column to parameter.
  int bindCell(sqlite3_stmt* statement, int parameter, std::size_t row, std::size_t column) {
    std::string_view cell = cellOf(data_[row], column);
    if (cell.empty()) {
      if (column == rowidKey_) nextRowid_.insertedWithoutKey();
      return sqlite3_bind_null(statement, parameter);
    }
    const TypedColumn& values = columns_[column];
    switch (values.type) {
      case ColumnType::Integer: {
        const int64_t value = values.integers[row];
        if (column != rowidKey_) return sqlite3_bind_int64(statement, parameter, value);
        const bool implied = nextRowid_.is(value);
        nextRowid_.inserted(value);
        return implied ? sqlite3_bind_null(statement, parameter) : sqlite3_bind_int64(statement, parameter, value);
      }
      case ColumnType::Real: return sqlite3_bind_double(statement, parameter, values.reals[row]);
      case ColumnType::Text: break;
    }
    // SQLITE_STATIC: the cell lives in the CSV text or the records, both of which outlive the
    // statement.
    return sqlite3_bind_text64(statement, parameter, cell.data(), cell.size(), SQLITE_STATIC, SQLITE_UTF8);
  }

  sqlite3* conn_;
  const CsvRecords& data_;
  const std::vector<TypedColumn>& columns_;
  std::size_t rowidKey_;
  NextRowid nextRowid_;
};

}  // namespace

Result<void> insertRecords(sqlite3* conn, std::string_view table, const CsvRecords& data,
                           const std::vector<TypedColumn>& columns, std::size_t rowidKey) {
  const std::size_t parameterLimit = static_cast<std::size_t>(sqlite3_limit(conn, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
  const std::size_t perInsert =
      std::clamp<std::size_t>(parameterLimit / std::max<std::size_t>(columns.size(), 1), 1, kRecordsPerInsert);
  GroupInsert insert(conn, data, columns, rowidKey);
  std::size_t row = 0;
  if (data.size() >= perInsert) {
    Result<PreparedStatement> group = prepareStatement(conn, insertSql(table, columns.size(), perInsert));
    if (!group) return fail(group.error());
    for (; data.size() - row >= perInsert; row += perInsert) {
      if (Result<void> done = insert.run(group->get(), row, perInsert); !done) return done;
    }
  }
  if (row < data.size()) {
    const std::size_t rest = data.size() - row;
    Result<PreparedStatement> last = prepareStatement(conn, insertSql(table, columns.size(), rest));
    if (!last) return fail(last.error());
    return insert.run(last->get(), row, rest);
  }
  return {};
}

}  // namespace tovrel::db
