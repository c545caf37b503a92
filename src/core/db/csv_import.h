// loadCsv: the text of a CSV cell loaded into a new table of a session database.
//
// Reading, type inference and key checks happen before the DB lock is taken; the CREATE and
// the inserts run under the lock in one transaction with the engine's time limit, and any
// failure there rolls the transaction back so that nothing of the table remains.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/db.h"
#include "core/db/records.h"

namespace tovrel::db {

// What a successful load created. JSON keys: table, columns, types, primaryKey (omitted
// when empty), rows, createSql.
struct CsvResult {
  std::string table;                 // the table name from the info string
  std::vector<std::string> columns;  // the header record, as written
  std::vector<std::string> types;    // INTEGER, REAL or TEXT per column
  std::string primaryKey;            // the key column's name; empty for none
  int64_t rows = 0;                  // number of data records
  std::string createSql;             // the CREATE TABLE statement that was run
};
void to_json(nlohmann::json& out, const CsvResult& result);

// Exactly one of result and error is set. Error codes: "csv_no_table", "csv_parse",
// "csv_empty", "csv_pk_unknown", "pk_empty", "pk_not_unique", "sql" (statement, offset and
// length left empty).
struct LoadOutcome {
  std::optional<CsvResult> result;
  std::optional<Error> error;
};

// Loads text into a new table named by the info string's "table"; "sep" chooses the
// separator (detected when absent) and "pk" the primary key ("none" for none; when absent
// the first column named id, case ignored, that holds distinct integers in every record).
// Takes the DB lock for the CREATE and the inserts.
LoadOutcome loadCsv(Db& db, std::string_view info, std::string_view text);

}  // namespace tovrel::db
