// Fuzz target for the CSV import and export: the reader on arbitrary bytes with each
// separator and both white-space modes, the column analysis over what it reads, prepareCsv
// on arbitrary bytes, and the writer: records written in the standard flavour must read
// back as the same fields.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/csv_columns.h"
#include "core/db/csv_info.h"
#include "core/db/csv_prepare.h"
#include "core/db/csv_reader.h"
#include "core/db/csv_writer.h"
#include "core/db/unicode.h"

namespace {

using namespace tovrel::db;

using Fields = std::vector<std::vector<std::string>>;

// Copies each record's fields into owned strings, so records from two separate reads can be
// compared with ==.
Fields fieldsOf(const CsvRecords& records) {
  Fields out;
  for (std::size_t i = 0; i < records.size(); ++i) out.emplace_back(records[i].begin(), records[i].end());
  return out;
}

// Aborting makes libFuzzer record the current input as a crash.
void check(bool condition) {
  if (!condition) std::abort();
}

// The first record is taken as the header: its size fixes the column count before dropFirst
// removes it. At most 8 columns are then analysed over the remaining records.
void analyse(CsvRecords& records) {
  if (records.empty()) return;
  std::size_t columns = records[0].size();
  records.dropFirst();
  for (std::size_t column = 0; column < columns && column < 8; ++column) {
    ColumnType type = inferType(records, column);
    Duplicates found = duplicates(records, column, type);
    // unique must agree with duplicates: a column is unique exactly when the reported count and
    // empty are both zero.
    check(unique(records, column, type) == (found.count == 0 && found.empty == 0));
    // The duplicate count is never 1, only zero or two and more.
    check(found.count == 0 || found.count >= 2);
    for (std::size_t i = 0; i < records.size(); ++i) {
      // Cells missing from short records are analysed as empty.
      std::string_view cell = column < records[i].size() ? records[i][column] : std::string_view();
      CellValue value = convert(cell, type);
      // Inference promised that every non-empty cell converts to the column's type.
      if (type == ColumnType::Integer) check(!std::holds_alternative<std::string_view>(value));
      // A Real column must convert each cell to neither text nor an integer.
      if (type == ColumnType::Real)
        check(!std::holds_alternative<std::string_view>(value) && !std::holds_alternative<int64_t>(value));
    }
  }
}

// Writes the fields in the standard flavour, then reads them back with the same separator and
// white-space mode. The fields must come back identical, so the writer's quoting has to survive
// skipLeadingSpace.
void roundTrip(const Fields& fields, char separator, bool skipLeadingSpace) {
  StringSink sink;
  CsvWriter writer(sink, separator, /*excel=*/false);
  for (const auto& record : fields) check(writer.writeRecord(record).ok());
  check(writer.flush().ok());
  auto again = readCsv(sink.text(), CsvReaderOptions{std::string(1, separator), skipLeadingSpace});
  check(again.ok());
  check(fieldsOf(*again) == fields);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  (void)parseInfo(text);
  (void)delimiter(text.substr(0, 4), text);

  // The two-byte separator "\xC2\xA7" is read and analysed but not round-tripped, because
  // CsvWriter takes a single char.
  for (std::string separator : {",", ";", "\t", "|", "\xC2\xA7"}) {
    for (bool skipLeadingSpace : {false, true}) {
      auto records = readCsv(text, CsvReaderOptions{separator, skipLeadingSpace});
      if (!records) {
        check(records.error().starts_with("line "));
        continue;
      }
      // A successful read never yields a record without fields.
      for (std::size_t i = 0; i < records->size(); ++i) check(!(*records)[i].empty());
      Fields fields = fieldsOf(*records);
      if (separator.size() == 1) roundTrip(fields, separator[0], skipLeadingSpace);
      analyse(*records);
    }
  }

  // prepareCsv gets the first 16 bytes as its first argument and the whole input as its second.
  auto imported = prepareCsv(text.substr(0, 16), text);
  if (imported) {
    const std::string& body = imported->body;
    // The body must be valid UTF-8, contain no "\r" and end with "\n".
    check(isValidUtf8(body) && body.find('\r') == std::string::npos && body.ends_with('\n'));
    check(imported->rows >= 0);
    // The table name must be non-empty and use only lower-case ASCII letters, digits and '_'.
    check(!imported->table.empty() &&
          imported->table.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos);
  } else {
    check(imported.error().starts_with("csv: "));
  }
  return 0;
}
