// What the CSV import learns about one column of data records: its type, whether it can
// be the primary key, and the value each cell is stored as. Cells are read trimmed of
// white space; a record shorter than the column counts as an empty cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

// A column read once: its type and, in an INTEGER or REAL column, the number of each cell, so
// that the key checks and the insert never read a number from text again.
struct TypedColumn {
  ColumnType type = ColumnType::Text;
  // One value per data record in an INTEGER column (integers) or a REAL column (reals); the
  // value of an empty or missing cell is 0 and unused. Both are empty in a TEXT column.
  std::vector<int64_t> integers;
  std::vector<double> reals;
};
TypedColumn readColumn(const CsvRecords& data, std::size_t column);

// Key checks compare cells as the column stores them: as integers in an INTEGER column
// (so 7, 07 and +7 are one value, as the table's key would see them), as doubles in a REAL
// column (a NaN, stored as NULL, counts as empty), as trimmed text otherwise.
struct Duplicates {
  std::string value;  // the first repeated value in record order (its trimmed text); empty if none
  int64_t count = 0;  // how often that value occurs; 0 if none repeats
  int64_t empty = 0;  // records whose cell is empty or missing
};
Duplicates duplicates(const CsvRecords& data, std::size_t column, ColumnType type);
// The same from the numbers read already (values read from this column of data).
Duplicates duplicates(const CsvRecords& data, std::size_t column, const TypedColumn& values);

// True when every record has a non-empty value in column and no value repeats.
bool unique(const CsvRecords& data, std::size_t column, ColumnType type);
bool unique(const CsvRecords& data, std::size_t column, const TypedColumn& values);

// A cell as it is stored: NULL for an empty cell, a number in INTEGER and REAL columns,
// otherwise the trimmed text (a view into the cell).
using CellValue = std::variant<std::nullptr_t, int64_t, double, std::string_view>;
CellValue convert(std::string_view cell, ColumnType type);

}  // namespace tovrel::db
