// prepareCsv: a CSV file from disk turned into the info string and body of a CSV cell.
// Touches no database.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tovrel::db {

// JSON keys: table, info, body, rows, converted.
struct ImportedCsv {
  std::string table;       // proposed table name (tableName of the file name)
  std::string info;        // "table=NAME", plus " sep=tab" or " sep=;" when not a comma
  std::string body;        // the text: UTF-8, LF line ends, ending with LF
  int64_t rows = 0;        // number of data records (records minus the header)
  bool converted = false;  // the file was decoded from Windows-1252
};
void to_json(nlohmann::json& out, const ImportedCsv& imported);

// Drops a UTF-8 byte-order mark, decodes bytes that are not valid UTF-8 as Windows-1252,
// turns CR LF and lone CR into LF, ends the text with LF, detects the separator and reads
// every record (leading white space kept). Fails with "csv: " and the reader's message, or
// with "csv: empty file" when there is no record.
Result<ImportedCsv> prepareCsv(std::string_view fileName, std::string_view bytes);

// A table name from a file name or path: the last path element (after / or \) without its
// extension, lower-cased, with ä ö ü ß (and Ä Ö Ü ẞ) spelled ae oe ue ss, every run of
// characters other than a-z, 0-9 and _ replaced by one _, underscores trimmed from both
// ends; "daten" when nothing remains, a "t_" prefix when it begins with a digit.
std::string tableName(std::string_view fileName);

}  // namespace tovrel::db
