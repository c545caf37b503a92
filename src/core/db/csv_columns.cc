#include "core/db/csv_columns.h"

#include <unordered_map>

#include "core/db/csv_number.h"
#include "core/db/unicode.h"

namespace tovrel::db {

std::string_view typeName(ColumnType type) {
  switch (type) {
    case ColumnType::Integer:
      return "INTEGER";
    case ColumnType::Real:
      return "REAL";
    case ColumnType::Text:
      break;
  }
  return "TEXT";
}

std::string_view cellOf(CsvRecord record, std::size_t column) {
  return column < record.size() ? trimWhiteSpace(record[column]) : std::string_view();
}

ColumnType inferType(const CsvRecords& data, std::size_t column) {
  bool sawValue = false;
  ColumnType type = ColumnType::Integer;
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::string_view cell = cellOf(data[i], column);
    if (cell.empty()) continue;
    sawValue = true;
    if (type == ColumnType::Integer && readInteger(cell)) continue;
    if (!readDouble(cell)) return ColumnType::Text;
    type = ColumnType::Real;
  }
  return sawValue ? type : ColumnType::Text;
}

Duplicates duplicates(const CsvRecords& data, std::size_t column) {
  Duplicates out;
  std::unordered_map<std::string_view, int64_t> counts;
  counts.reserve(data.size());
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::string_view cell = cellOf(data[i], column);
    if (cell.empty()) {
      ++out.empty;
    } else {
      ++counts[cell];
    }
  }
  if (counts.size() + static_cast<std::size_t>(out.empty) == data.size()) return out;  // no repeats
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::string_view cell = cellOf(data[i], column);
    if (cell.empty()) continue;
    if (int64_t count = counts[cell]; count > 1) {
      out.value = std::string(cell);
      out.count = count;
      break;
    }
  }
  return out;
}

bool unique(const CsvRecords& data, std::size_t column) {
  Duplicates found = duplicates(data, column);
  return found.empty == 0 && found.count == 0;
}

CellValue convert(std::string_view cell, ColumnType type) {
  cell = trimWhiteSpace(cell);
  if (cell.empty()) return nullptr;
  // Inference guarantees that the numbers read; a cell that does not is kept as text.
  if (type == ColumnType::Integer) {
    if (auto value = readInteger(cell)) return *value;
  } else if (type == ColumnType::Real) {
    if (auto value = readDouble(cell)) return *value;
  }
  return cell;
}

}  // namespace tovrel::db
