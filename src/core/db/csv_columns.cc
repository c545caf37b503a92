#include "core/db/csv_columns.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/db/csv_number.h"
#include "core/db/unicode.h"

namespace tovrel::db {

std::string_view typeName(ColumnType type) {
  switch (type) {
    case ColumnType::Integer: return "INTEGER";
    case ColumnType::Real: return "REAL";
    case ColumnType::Text: break;
  }
  return "TEXT";
}

namespace {

// The cell without white space at either end. Most cells begin and end with a printable
// ASCII character and need no look at their inside.
std::string_view trimmed(std::string_view cell) {
  auto printable = [](char c) { return c > ' ' && c < 0x7F; };
  if (!cell.empty() && printable(cell.front()) && printable(cell.back())) return cell;
  return trimWhiteSpace(cell);
}

}  // namespace

std::string_view cellOf(CsvRecord record, std::size_t column) {
  return column < record.size() ? trimmed(record[column]) : std::string_view();
}

namespace {

// Turns an INTEGER column whose first `read` records are read into a REAL one: those cells are
// read again as doubles, not converted, so that "-0" gives -0.0 as it does in a REAL column.
void becomeReal(TypedColumn& out, const CsvRecords& data, std::size_t column, std::size_t read) {
  out.type = ColumnType::Real;
  out.integers = {};
  out.reals.reserve(data.size());
  for (std::size_t i = 0; i < read; ++i) {
    std::string_view cell = cellOf(data[i], column);
    out.reals.push_back(cell.empty() ? 0 : *readDouble(cell));
  }
}

}  // namespace

TypedColumn readColumn(const CsvRecords& data, std::size_t column) {
  TypedColumn out;
  out.type = ColumnType::Integer;
  out.integers.reserve(data.size());  // filled as the records are read: a TEXT column touches little
  bool sawValue = false;
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::string_view cell = cellOf(data[i], column);
    const bool integers = out.type == ColumnType::Integer;
    if (cell.empty()) {
      integers ? out.integers.push_back(0) : out.reals.push_back(0);
      continue;
    }
    sawValue = true;
    if (integers) {
      if (std::optional<int64_t> integer = readInteger(cell)) {
        out.integers.push_back(*integer);
        continue;
      }
    }
    std::optional<double> real = readDouble(cell);
    if (!real) return TypedColumn{};
    if (integers) becomeReal(out, data, column, i);
    out.reals.push_back(*real);
  }
  if (!sawValue) return TypedColumn{};
  return out;
}

ColumnType inferType(const CsvRecords& data, std::size_t column) { return readColumn(data, column).type; }

namespace {

template <class Key>
struct KeyedRecord {
  Key key;
  std::size_t record;
};

// The repeats among the keys of the non-empty cells; keyOf(i) gives the key of record i's
// cell, or nothing for a cell stored as NULL.
template <class Key, class KeyOf>
Duplicates findRepeats(const CsvRecords& data, std::size_t column, KeyOf keyOf) {
  Duplicates out;
  std::vector<KeyedRecord<Key>> keys;
  keys.reserve(data.size());
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::optional<Key> key = keyOf(i);
    if (key) {
      keys.push_back({*key, i});
    } else {
      ++out.empty;
    }
  }
  auto less = [](const KeyedRecord<Key>& a, const KeyedRecord<Key>& b) { return a.key < b.key; };
  // Keys in increasing record order (a numbered id column) cannot repeat: no sort needed.
  auto notIncreasing = [&](const KeyedRecord<Key>& a, const KeyedRecord<Key>& b) { return !less(a, b); };
  if (std::adjacent_find(keys.begin(), keys.end(), notIncreasing) == keys.end()) return out;
  std::stable_sort(keys.begin(), keys.end(), less);  // equal keys stay in record order
  std::size_t firstRecord = data.size();
  for (std::size_t start = 0, groupEnd; start < keys.size(); start = groupEnd) {
    groupEnd = start + 1;
    while (groupEnd < keys.size() && !less(keys[start], keys[groupEnd])) ++groupEnd;
    if (groupEnd - start > 1 && keys[start].record < firstRecord) {
      firstRecord = keys[start].record;
      out.count = static_cast<int64_t>(groupEnd - start);
    }
  }
  if (out.count > 0) out.value = std::string(cellOf(data[firstRecord], column));
  return out;
}

// The keys of the cells as they are read: by readKey(trimmed cell).
template <class Key, class ReadKey>
Duplicates findRepeatsOfCells(const CsvRecords& data, std::size_t column, ReadKey readKey) {
  return findRepeats<Key>(data, column, [&](std::size_t i) { return readKey(cellOf(data[i], column)); });
}

std::optional<std::string_view> textKey(std::string_view cell) {
  if (cell.empty()) return std::nullopt;
  return cell;
}

std::optional<double> realKey(std::string_view cell) {
  std::optional<double> value = readDouble(cell);
  if (value && std::isnan(*value)) return std::nullopt;
  return value;
}

}  // namespace

Duplicates duplicates(const CsvRecords& data, std::size_t column, ColumnType type) {
  switch (type) {
    case ColumnType::Integer: return findRepeatsOfCells<int64_t>(data, column, readInteger);
    case ColumnType::Real: return findRepeatsOfCells<double>(data, column, realKey);
    case ColumnType::Text: break;
  }
  return findRepeatsOfCells<std::string_view>(data, column, textKey);
}

Duplicates duplicates(const CsvRecords& data, std::size_t column, const TypedColumn& values) {
  auto present = [&](std::size_t i) { return !cellOf(data[i], column).empty(); };
  switch (values.type) {
    case ColumnType::Integer:
      return findRepeats<int64_t>(data, column, [&](std::size_t i) -> std::optional<int64_t> {
        if (!present(i)) return std::nullopt;
        return values.integers[i];
      });
    case ColumnType::Real:
      return findRepeats<double>(data, column, [&](std::size_t i) -> std::optional<double> {
        if (!present(i) || std::isnan(values.reals[i])) return std::nullopt;
        return values.reals[i];
      });
    case ColumnType::Text: break;
  }
  return findRepeatsOfCells<std::string_view>(data, column, textKey);
}

bool unique(const CsvRecords& data, std::size_t column, ColumnType type) {
  Duplicates found = duplicates(data, column, type);
  return found.empty == 0 && found.count == 0;
}

bool unique(const CsvRecords& data, std::size_t column, const TypedColumn& values) {
  Duplicates found = duplicates(data, column, values);
  return found.empty == 0 && found.count == 0;
}

CellValue convert(std::string_view cell, ColumnType type) {
  cell = trimmed(cell);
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
