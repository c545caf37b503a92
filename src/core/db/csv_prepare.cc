/*
 * Turns the raw bytes of a CSV file into an ImportedCsv without touching a database. prepareCsv
 * drops a leading byte-order mark, keeps valid UTF-8 as it is or decodes the bytes as
 * Windows-1252, and passes the result through normaliseLineEnds. It then detects the separator and
 * reads the records from that same body, so the stored text and the counted records never differ.
 * tableName derives the proposed table name from the file name alone.
 */
#include "core/db/csv_prepare.h"

#include "core/db/csv_encoding.h"
#include "core/db/csv_info.h"
#include "core/db/csv_reader.h"
#include "core/db/unicode.h"

namespace tovrel::db {

void to_json(nlohmann::json& out, const ImportedCsv& imported) {
  out = nlohmann::json{{"table", imported.table},
                       {"info", imported.info},
                       {"body", imported.body},
                       {"rows", imported.rows},
                       {"converted", imported.converted}};
}

namespace {

// text with CR LF and lone CR turned into LF, ending with LF.
std::string normaliseLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else {
      out += '\n';
      // CR LF is one line end, so the LF is skipped: "a\r\nb" becomes "a\nb", not "a\n\nb".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  // Empty input yields "\n", and a text already ending in LF gets no second one.
  if (out.empty() || out.back() != '\n') out += '\n';
  return out;
}

// The German letters spelled out in table names, as UTF-8.
struct Spelling {
  std::string_view letter;
  std::string_view ascii;
};
constexpr Spelling kSpellings[] = {
    {"\xC3\xA4", "ae"}, {"\xC3\xB6", "oe"}, {"\xC3\xBC", "ue"}, {"\xC3\x9F", "ss"},      // ä ö ü ß
    {"\xC3\x84", "ae"}, {"\xC3\x96", "oe"}, {"\xC3\x9C", "ue"}, {"\xE1\xBA\x9E", "ss"},  // Ä Ö Ü ẞ
};

}  // namespace

std::string tableName(std::string_view fileName) {
  std::string_view name = fileName.substr(fileName.find_last_of("/\\") + 1);  // npos + 1 == 0
  if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);

  std::string out;
  // A run of replaced characters collapses to one "_", but underscores in the input are appended
  // as they are, so "a _b" gives "a__b".
  bool inRun = false;  // the previous input character was replaced by "_"
  auto append = [&](std::string_view kept) {
    out += kept;
    inRun = false;
  };
  for (std::size_t i = 0; i < name.size();) {
    char c = name[i];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
      append(std::string_view(&name[i], 1));
      ++i;
      continue;
    }
    if (c >= 'A' && c <= 'Z') {
      char lower = static_cast<char>(c - 'A' + 'a');
      append(std::string_view(&lower, 1));
      ++i;
      continue;
    }
    bool spelled = false;
    for (const Spelling& spelling : kSpellings) {
      // The listed letters are matched as whole UTF-8 byte sequences. Any other non-ASCII
      // character falls through byte by byte, and inRun turns its bytes into a single "_".
      if (name.substr(i).starts_with(spelling.letter)) {
        append(spelling.ascii);
        i += spelling.letter.size();
        spelled = true;
        break;
      }
    }
    if (spelled) continue;
    if (!inRun) out += '_';
    inRun = true;
    ++i;
  }
  // Nothing but underscores, or an empty name, gives "daten"; "__1x__" is trimmed to "1x" and then
  // prefixed to "t_1x".
  std::size_t first = out.find_first_not_of('_');
  if (first == std::string::npos) return "daten";
  out = out.substr(first, out.find_last_not_of('_') - first + 1);
  if (out[0] >= '0' && out[0] <= '9') out = "t_" + out;
  return out;
}

Result<ImportedCsv> prepareCsv(std::string_view fileName, std::string_view bytes) {
  // The mark is removed before the UTF-8 check, so it never reaches the body or the first header
  // field.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  ImportedCsv imported;
  if (isValidUtf8(bytes)) {
    imported.body = normaliseLineEnds(bytes);
  } else {
    imported.body = normaliseLineEnds(decodeWindows1252(bytes));
    imported.converted = true;
  }
  // The reader gets the detected separator with skipLeadingSpace false, so leading spaces stay in
  // the fields.
  std::string separator = delimiter({}, imported.body);
  auto records = readCsv(imported.body, CsvReaderOptions{separator, false});
  if (!records) return fail("csv: " + records.error());
  if (records->empty()) return fail("csv: empty file");

  // The header is the first record and is not a data row. The check above leaves at least one
  // record, so rows is never negative: 3 records give 2.
  imported.rows = static_cast<int64_t>(records->size()) - 1;
  imported.table = tableName(fileName);
  imported.info = "table=" + imported.table;
  if (separator == "\t") imported.info += " sep=tab";
  if (separator == ";") imported.info += " sep=;";
  return imported;
}

}  // namespace tovrel::db
