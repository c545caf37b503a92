// Notebook: CSV cells, CSV import and the CSV exports.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "app/dialog_paths.h"
#include "app/notebook.h"
#include "app/shell.h"
#include "core/db/csv_export.h"
#include "core/db/csv_sink.h"
#include "core/db/csv_writer.h"
#include "core/libs/base64.h"
#include "core/system_error.h"

namespace tovrel::app {

namespace {

// "excel" is the spreadsheet flavour (semicolon, byte-order mark, CR LF, decimal comma);
// every other name is the standard one (comma, LF).
struct Flavour {
  // Only the exact, case-sensitive name "excel" selects the spreadsheet flavour; "Excel",
  // "standard" or the empty name all give the comma flavour.
  char separator;
  bool excel;
};
Flavour flavourOf(const std::string& name) { return name == "excel" ? Flavour{';', true} : Flavour{',', false}; }

// The save dialog of both exports offers only this filter; ImportCSV offers a wider one that also
// lists "*.tsv" and "*.txt".
const FileFilter kCSVFilter{"CSV", "*.csv"};

// Writes a CSV file through a FileSink; the file is closed whatever happens, and a partly
// written file stays.
template <class WriteFn>
Result<void> writeCSVFile(const std::string& path, WriteFn write) {
  auto sink = db::FileSink::Create(path);
  if (!sink) return fail(sink.error());
  // The write callback runs to its end before close, so the file is closed even after a failed
  // write.
  Result<void> written = write(*sink.value());
  Result<void> closed = sink.value()->close();
  // A write error takes precedence over a close error; a close error, such as a failed final
  // flush, is returned only when writing succeeded.
  if (!written) return written;
  return closed;
}

std::string trimmed(std::string text) {
  // The cast to unsigned char keeps bytes above 127 from reaching std::isspace as negative values,
  // which the standard leaves undefined.
  auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
  // The reverse search finds the last non-space character, and base() points just past it, so only
  // the trailing whitespace is erased: "  ab \n" becomes "ab". A text of spaces only is already
  // empty after the first erase.
  text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
  return text;
}

}  // namespace

void to_json(nlohmann::json& out, const CSVRun& run) {
  // Both keys are always present, with null for the absent side, so the page sees {"result": ...,
  // "error": null} rather than a missing member.
  out = nlohmann::json::object();
  out["result"] = run.result ? nlohmann::json(*run.result) : nlohmann::json(nullptr);
  out["error"] = run.error ? nlohmann::json(*run.error) : nlohmann::json(nullptr);
}

// Loads into the session's live database, so later cells see the table. A load failure travels
// inside CSVRun.error; the Result fails only when the session lookup fails.
Result<CSVRun> Notebook::RunCSV(const std::string& id, const std::string& info, const std::string& csv) {
  auto found = session(id);
  if (!found) return fail(found.error());
  db::LoadOutcome outcome = db::LoadCSV(*found.value()->live(), info, csv);
  return CSVRun{std::move(outcome.result), std::move(outcome.error)};
}

Result<std::string> Notebook::TableCSV(const std::string& id, const std::string& state, const std::string& table,
                                       const std::string& flavourName) {
  // Any state can be exported, including "@empty" and checkpoints, because the database comes from
  // at(id, state); the CSV is built in memory and returned as text.
  auto database = at(id, state);
  if (!database) return fail(database.error());
  Flavour flavour = flavourOf(flavourName);
  db::StringSink sink;
  if (auto exported = db::ExportTable(*database.value(), table, sink, flavour.separator, flavour.excel); !exported)
    return fail(exported.error());
  return sink.take();
}

// Writes rows the caller already holds; no session or database is involved.
Result<std::string> Notebook::RowsCSV(const std::vector<std::string>& columns, const std::vector<db::Row>& rows,
                                      const std::string& flavourName) {
  Flavour flavour = flavourOf(flavourName);
  db::StringSink sink;
  if (auto written = db::WriteCSV(sink, columns, rows, flavour.separator, flavour.excel); !written)
    return fail(written.error());
  return sink.take();
}

Result<std::string> Notebook::askSavePath(const std::string& suggestedName) {
  // The shell pointer is atomic; without a shell no dialog can be shown, and the call fails.
  Shell* shell = shell_.load();
  if (shell == nullptr) return fail("no dialog available");
  SaveDialogOptions options;
  options.filters = {kCSVFilter};
  options.canCreateDirectories = true;
  // The table or suggested name becomes the proposed file name, for example "orders" gives
  // "orders.csv".
  options.defaultFilename = suggestedName + ".csv";
  auto chosen = shell->saveFileDialog(options);
  // Both a dialog error and a cancel (empty path) are handed back unchanged; only a real choice
  // goes through csvDialogResultPath.
  if (!chosen || chosen.value().empty()) return chosen;
  return csvDialogResultPath(chosen.value());
}

Result<std::string> Notebook::ExportTableCSV(const std::string& id, const std::string& state,
                                             const std::string& table, const std::string& flavourName) {
  // The state is resolved before the dialog opens, so an unknown state fails without asking the
  // user for a path.
  auto database = at(id, state);
  if (!database) return fail(database.error());
  auto path = askSavePath(table);
  // An empty path means the user cancelled; it is returned as success with nothing written, and
  // callers tell it apart from a written path by its emptiness.
  if (!path || path.value().empty()) return path;
  Flavour flavour = flavourOf(flavourName);
  // The lambda captures by reference and runs synchronously inside writeCSVFile, so the database
  // and flavour outlive it.
  auto written = writeCSVFile(path.value(), [&](db::ByteSink& sink) {
    return db::ExportTable(*database.value(), table, sink, flavour.separator, flavour.excel);
  });
  // On failure the partly written file is left at the chosen path.
  if (!written) return fail(written.error());
  return path;
}

Result<std::string> Notebook::ExportRowsCSV(const std::vector<std::string>& columns,
                                            const std::vector<db::Row>& rows, const std::string& suggestedName,
                                            const std::string& flavourName) {
  // Same dialog and cancel handling as ExportTableCSV, but for rows held by the caller.
  auto path = askSavePath(suggestedName);
  if (!path || path.value().empty()) return path;
  Flavour flavour = flavourOf(flavourName);
  auto written = writeCSVFile(path.value(), [&](db::ByteSink& sink) {
    return db::WriteCSV(sink, columns, rows, flavour.separator, flavour.excel);
  });
  if (!written) return fail(written.error());
  return path;
}

Result<std::optional<db::ImportedCSV>> Notebook::ImportCSV() {
  Shell* shell = shell_.load();
  if (shell == nullptr) return fail("no dialog available");
  OpenDialogOptions options;
  options.filters = {{"CSV", "*.csv;*.tsv;*.txt"}};
  auto chosen = shell->openFileDialog(options);
  if (!chosen) return fail(chosen.error());
  // A cancelled dialog gives an empty optional rather than an error.
  if (chosen.value().empty()) return std::optional<db::ImportedCSV>();
  const std::string& path = chosen.value();

  struct stat info {};
  // stat runs before any read, so a directory or a file over kMaxCSVBytes is rejected without
  // being loaded into memory.
  if (::stat(path.c_str(), &info) != 0) return SystemError("open " + path, errno);
  if (S_ISDIR(info.st_mode)) return fail("read " + path + ": is a directory");
  if (info.st_size > kMaxCSVBytes) return fail("csv_too_large");
  std::ifstream file(path, std::ios::binary);
  if (!file) return SystemError("open " + path, errno);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // bad() marks a real read error; the eof and fail bits that reading to the end sets are
  // expected.
  if (file.bad()) return SystemError("read " + path, errno);
  // The limit is checked again on the bytes actually read, since the file can grow between stat
  // and the read.
  if (static_cast<int64_t>(bytes.size()) > kMaxCSVBytes) return fail("csv_too_large");

  auto prepared = db::PrepareCSV(path, bytes);
  if (!prepared) return fail(prepared.error());
  // The table name that PrepareCSV proposes is stripped of surrounding whitespace before it is
  // returned.
  prepared.value().table = trimmed(std::move(prepared.value().table));
  return std::optional<db::ImportedCSV>(std::move(prepared).value());
}

// The same preparation as ImportCSV for file bytes that arrive as base64; the size limit applies
// to the decoded bytes, not to the base64 text.
Result<db::ImportedCSV> Notebook::PrepareCSVData(const std::string& fileName, const std::string& base64) {
  auto bytes = libs::decodeBase64(base64);
  if (!bytes) return fail(bytes.error());
  if (static_cast<int64_t>(bytes.value().size()) > kMaxCSVBytes) return fail("csv_too_large");
  const auto& data = bytes.value();
  // The decoded bytes are viewed as characters in place, without copying them.
  auto prepared = db::PrepareCSV(fileName, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  if (!prepared) return fail(prepared.error());
  prepared.value().table = trimmed(std::move(prepared.value().table));
  return std::move(prepared).value();
}

}  // namespace tovrel::app
