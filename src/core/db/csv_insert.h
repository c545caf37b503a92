// The inserts of a CSV load: the data records into the new table, typed as its columns are.
//
// Records go in groups through multi-row INSERT statements ("VALUES (?, ?), (?, ?), ..."),
// so SQLite opens the table's cursor and sets up its statement once per group instead of once
// per record; the rows, their order and their values are those of one INSERT per record.
//
// An INTEGER PRIMARY KEY column holds the rows' rowids. A key given explicitly costs SQLite a
// search of the table for that rowid; a NULL key makes SQLite take the rowid one larger than
// the largest in the table (1 in an empty one), found at the table's end without a search.
// So where a record's key is exactly that number, as in a numbered id column, NULL is bound
// instead: the row gets the same rowid, and the same key, either way.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/db/csv_columns.h"
#include "core/db/csv_reader.h"
#include "core/result.h"

struct sqlite3;

namespace tovrel::db {

// At most this many records go into one INSERT statement (fewer when the connection's limit
// on parameters asks for it). Past a few dozen, larger groups save nothing measurable.
inline constexpr std::size_t kRecordsPerInsert = 64;

// Inserts every record of data into table, one value per column: NULL for an empty or missing
// cell, the number read into columns[i] in an INTEGER or REAL column, else the trimmed text
// (bound without a copy: the text outlives the statements). Fields beyond columns.size()
// are ignored. rowidKey is the index of the table's INTEGER PRIMARY KEY column, or
// kNoRowidKey. A failure is SQLite's cleaned message; the rows inserted before it stay for
// the caller's rollback.
// REQUIRES: the DB lock is held; table was created empty in the caller's transaction with
// columns.size() columns, and nothing else writes to it; columns were read from data
// (readColumn); a rowidKey column is INTEGER.
inline constexpr std::size_t kNoRowidKey = static_cast<std::size_t>(-1);
[[nodiscard]] Result<void> insertRecords(sqlite3* conn, std::string_view table, const CsvRecords& data,
                                         const std::vector<TypedColumn>& columns, std::size_t rowidKey);

}  // namespace tovrel::db
