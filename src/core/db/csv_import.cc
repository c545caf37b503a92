#include "core/db/csv_import.h"

#include <sqlite3.h>

#include <memory>

#include "core/db/csv_columns.h"
#include "core/db/csv_info.h"
#include "core/db/csv_insert.h"
#include "core/db/csv_reader.h"
#include "core/db/statement.h"
#include "core/db/unicode.h"

namespace tovrel::db {

// Names come from the cell and need not be valid UTF-8; JSON text must be.
void to_json(nlohmann::json& out, const CsvResult& result) {
  nlohmann::json columns = nlohmann::json::array();
  for (const std::string& column : result.columns) columns.push_back(jsonSafeText(column));
  out = nlohmann::json{{"table", jsonSafeText(result.table)}, {"columns", std::move(columns)}, {"types", result.types}};
  if (!result.primaryKey.empty()) out["primaryKey"] = jsonSafeText(result.primaryKey);
  out["rows"] = result.rows;
  out["createSql"] = jsonSafeText(result.createSql);
}

namespace {

constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

Error loadError(std::string code, std::string message = {}, nlohmann::json params = nlohmann::json::object()) {
  Error error;
  error.code = std::move(code);
  error.message = std::move(message);
  error.params = std::move(params);
  return error;
}

LoadOutcome failed(Error error) { return LoadOutcome{std::nullopt, std::move(error)}; }

bool equalIgnoringCase(std::string_view a, std::string_view b) { return upperCase(a) == upperCase(b); }

// The column requested by pk: the exact name first, else the first equal without regard
// to case; kNoColumn when none matches.
std::size_t findColumn(const std::vector<std::string>& columns, std::string_view name) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] == name) return i;
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (equalIgnoringCase(columns[i], name)) return i;
  }
  return kNoColumn;
}

// Chooses the key column (kNoColumn for none) or gives the error that refuses the pk.
std::optional<Error> chooseKey(const std::map<std::string, std::string>& info, const std::vector<std::string>& columns,
                               const std::vector<TypedColumn>& types, const CsvRecords& data, std::size_t& key) {
  key = kNoColumn;
  auto pk = info.find("pk");
  if (pk == info.end()) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (equalIgnoringCase(columns[i], "id") && types[i].type == ColumnType::Integer && unique(data, i, types[i])) {
        key = i;
        break;
      }
    }
    return std::nullopt;
  }
  if (pk->second == "none") return std::nullopt;
  std::size_t column = findColumn(columns, pk->second);
  if (column == kNoColumn) {
    return loadError("csv_pk_unknown", pk->second, {{"column", pk->second}});
  }
  const std::string& name = columns[column];
  Duplicates found = duplicates(data, column, types[column]);
  if (found.empty > 0) return loadError("pk_empty", name, {{"column", name}, {"n", found.empty}});
  if (found.count > 0) {
    return loadError("pk_not_unique", name, {{"column", name}, {"value", found.value}, {"n", found.count}});
  }
  key = column;
  return std::nullopt;
}

// Runs the CREATE and the inserts inside the caller's transaction.
// REQUIRES: the DB lock is held and a transaction is open.
std::optional<Error> createAndInsert(sqlite3* conn, const CsvResult& plan, const std::vector<TypedColumn>& types,
                                     std::size_t key, const CsvRecords& data) {
  if (int rc = sqlite3_exec(conn, plan.createSql.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
    return loadError("sql", cleanMessage(conn, rc));
  }
  // An INTEGER key column is the table's INTEGER PRIMARY KEY: its values are the rowids.
  const std::size_t rowidKey = key != kNoColumn && types[key].type == ColumnType::Integer ? key : kNoRowidKey;
  if (Result<void> inserted = insertRecords(conn, plan.table, data, types, rowidKey); !inserted) {
    return loadError("sql", inserted.error());
  }
  return std::nullopt;
}

// Runs the load in one transaction; rolls back (without a time limit) on any failure.
// REQUIRES: the DB lock is held.
std::optional<Error> runLoad(sqlite3* conn, std::chrono::milliseconds timeLimit, const CsvResult& plan,
                             const std::vector<TypedColumn>& types, std::size_t key, const CsvRecords& data) {
  if (conn == nullptr) return loadError("sql", "database is closed");
  std::optional<Error> failure;
  {
    Deadline deadline(conn, timeLimit);
    if (int rc = sqlite3_exec(conn, "BEGIN", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
      return loadError("sql", cleanMessage(conn, rc));  // no transaction of ours to roll back
    }
    failure = createAndInsert(conn, plan, types, key, data);
    if (!failure) {
      if (int rc = sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        failure = loadError("sql", cleanMessage(conn, rc));
      }
    }
  }
  // An interrupted statement may already have ended the transaction.
  if (failure && sqlite3_get_autocommit(conn) == 0) {
    sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return failure;
}

}  // namespace

LoadOutcome loadCsv(Db& db, std::string_view info, std::string_view text) {
  std::map<std::string, std::string> options = parseInfo(info);
  auto table = options.find("table");
  if (table == options.end() || table->second.empty()) return failed(loadError("csv_no_table"));

  auto sep = options.find("sep");
  CsvReaderOptions reader{delimiter(sep == options.end() ? std::string_view() : sep->second, text), true};
  auto records = readCsv(text, reader);
  if (!records) return failed(loadError("csv_parse", records.error()));
  CsvRecords data = std::move(*records);
  if (data.empty() || data[0].empty()) return failed(loadError("csv_empty"));

  CsvResult plan;
  plan.table = table->second;
  plan.columns.assign(data[0].begin(), data[0].end());
  data.dropFirst();
  plan.rows = static_cast<int64_t>(data.size());

  // Each column's numbers are read here once; the key checks and the inserts use them.
  std::vector<TypedColumn> types;
  for (std::size_t i = 0; i < plan.columns.size(); ++i) {
    types.push_back(readColumn(data, i));
    plan.types.emplace_back(typeName(types.back().type));
  }
  std::size_t key = kNoColumn;
  if (auto refused = chooseKey(options, plan.columns, types, data, key)) return failed(std::move(*refused));
  if (key != kNoColumn) plan.primaryKey = plan.columns[key];

  plan.createSql = "CREATE TABLE " + quoteIdent(plan.table) + " (";
  for (std::size_t i = 0; i < plan.columns.size(); ++i) {
    if (i > 0) plan.createSql += ", ";
    plan.createSql += quoteIdent(plan.columns[i]) + " " + plan.types[i];
    if (i == key) plan.createSql += " PRIMARY KEY";
  }
  plan.createSql += ")";

  std::chrono::milliseconds timeLimit = db.timeLimit();
  std::optional<Error> failure =
      db.locked([&](sqlite3* conn) { return runLoad(conn, timeLimit, plan, types, key, data); });
  if (failure) return failed(std::move(*failure));
  return LoadOutcome{std::move(plan), std::nullopt};
}

}  // namespace tovrel::db
