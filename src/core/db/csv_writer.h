// Writing CSV: field texts of display values, quoting, and the two flavours: standard
// (comma, LF) and excel (byte-order mark, CR LF; the separator and decimal comma come from
// the separator the caller passes, a semicolon for that flavour).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/db/csv_sink.h"
#include "core/db/records.h"
#include "core/result.h"

namespace tovrel::db {

// The CSV field text of a display value: null empty; integers in decimal; doubles in the
// shortest decimal that reads back to the same double, never with an exponent ("0.1",
// "1" and 21 zeros for 1e21, "0.00000015" for 1.5e-7, "-0" for negative zero, "Inf",
// "-Inf", "NaN"), with a comma for the first point when the separator is a semicolon; text
// unchanged; blobs "<BLOB n bytes>"; booleans true or false.
std::string csvValue(const Value& value, char separator);

// Writes records through a buffer of 4,096 bytes. The first failing write of the sink ends
// the writing: that call and every later one give the sink's error without writing more.
//
// A field is quoted when it contains the separator, a double quote, CR or LF, when it
// begins with white space, or when it is exactly \. ; inside quotes a double quote is
// doubled and, for excel, LF is written as CR LF and CR is dropped. An empty field is not
// quoted, except when it is a record's only field: written bare it would be an empty line,
// which readers skip, and the record would be lost.
class CsvWriter {
 public:
  // excel: a UTF-8 byte-order mark first, records ending with CR LF (else LF).
  CsvWriter(ByteSink& sink, char separator, bool excel);

  Result<void> writeRecord(const std::vector<std::string>& fields);
  // One record of exactly `columns` fields: the row's values (csvValue), empty fields when
  // the row is shorter; values beyond `columns` are ignored.
  Result<void> writeRow(const Row& row, std::size_t columns);
  // Writes what is buffered.
  Result<void> flush();

 private:
  void appendField(std::string_view field, bool onlyField);
  void endRecord();
  void append(std::string_view bytes);

  ByteSink& sink_;
  char separator_;
  bool excel_;
  std::string buffer_;
  Result<void> status_;  // the first failure of the sink; then nothing more is written
};

// The column names, then one record per row, as CsvWriter writes them, flushed at the end.
Result<void> writeCsv(ByteSink& sink, const std::vector<std::string>& columns, const std::vector<Row>& rows,
                      char separator, bool excel);

}  // namespace tovrel::db
