// What the CSV import learns about one column of data records: its type, whether it can
// be the primary key, and the value each cell is stored as. Cells are read trimmed of
// white space; a record shorter than the column counts as an empty cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/db/csv_reader.h"

namespace tovrel::db {

enum class ColumnType { Integer, Real, Text };

// "INTEGER", "REAL" or "TEXT".
std::string_view typeName(ColumnType type);

// The trimmed cell of a record at column; empty when the record is shorter.
std::string_view cellOf(CsvRecord record, std::size_t column);

// INTEGER when every non-empty cell is a 64-bit integer; REAL when every non-empty cell is
// a number and at least one is not an integer; TEXT otherwise, and for a column without any
// non-empty cell.
ColumnType inferType(const CsvRecords& data, std::size_t column);

struct Duplicates {
  std::string value;  // the first value (in record order) that occurs more than once; empty if none
  int64_t count = 0;  // how often it occurs; 0 if none repeats
  int64_t empty = 0;  // records whose cell is empty or missing
};
Duplicates duplicates(const CsvRecords& data, std::size_t column);

// True when every record has a non-empty value in column and no value repeats.
bool unique(const CsvRecords& data, std::size_t column);

// A cell as it is stored: NULL for an empty cell, a number in INTEGER and REAL columns,
// otherwise the trimmed text (a view into the cell).
using CellValue = std::variant<std::nullptr_t, int64_t, double, std::string_view>;
CellValue convert(std::string_view cell, ColumnType type);

}  // namespace tovrel::db
