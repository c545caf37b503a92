// Notebook: CSV cells, CSV import and the CSV exports.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "app/documents/dialog_paths.h"
#include "app/notebook/notebook.h"
#include "app/notebook/shell.h"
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
  char separator;
  bool excel;
};
// The comparison is exact: any other name, including an empty one or "Excel", gives the standard
// comma flavour.
Flavour flavourOf(const std::string& name) { return name == "excel" ? Flavour{';', true} : Flavour{',', false}; }

// The export dialogs show this one filter, and askSavePath appends the matching extension to an
// answer that has none.
const FileFilter kCSVFilter{"CSV", "*.csv"};
constexpr std::string_view kCSVExtension = ".csv";

// Writes a CSV file through a FileSink; the file is closed whatever happens, and a partly
// written file stays.
template <class WriteFn>
Result<void> writeCsvFile(const std::string& path, WriteFn write) {
  // If the file cannot be created, nothing is written and that error is returned.
  auto sink = db::FileSink::create(path);
  if (!sink) return fail(sink.error());
  Result<void> written = write(*sink.value());
  // The sink is closed even after a failed write. A write error takes precedence, so a close error
  // is returned only when the write succeeded.
  Result<void> closed = sink.value()->close();
  if (!written) return written;
  return closed;
}

// The cast to unsigned char keeps std::isspace defined for bytes above 127. For example, "
// sales\t" becomes "sales", and a name made only of spaces becomes empty.
std::string trimmed(std::string text) {
  auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
  // base() of the reverse iterator points just past the last non-space character, so the erase
  // removes only the trailing run.
  text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
  return text;
}

}  // namespace

void to_json(nlohmann::json& out, const CsvRun& run) {
  // Both keys are always written; the missing one is null.
  out = nlohmann::json::object();
  out["result"] = run.result ? nlohmann::json(*run.result) : nlohmann::json(nullptr);
  out["error"] = run.error ? nlohmann::json(*run.error) : nlohmann::json(nullptr);
}

Result<CsvRun> Notebook::runCsv(const std::string& id, const std::string& info, const std::string& csv) {
  auto found = session(id);
  if (!found) return fail(found.error());
  // The table loads into the session's live database, not a checkpoint. A failed load travels
  // inside CsvRun; the call itself fails only when the session cannot be had.
  db::LoadOutcome outcome = db::loadCsv(*found.value()->live(), info, csv);
  return CsvRun{std::move(outcome.result), std::move(outcome.error)};
}

Result<std::string> Notebook::tableCsv(const std::string& id, const std::string& state, const std::string& table,
                                       const std::string& flavourName) {
  // at() resolves the session, which is created on first use, and the state to a database.
  auto database = at(id, state);
  if (!database) return fail(database.error());
  Flavour flavour = flavourOf(flavourName);
  // The whole CSV is built in memory. A failed export discards what was already written to the
  // sink.
  db::StringSink sink;
  if (auto exported = db::exportTable(*database.value(), table, sink, flavour.separator, flavour.excel); !exported)
    return fail(exported.error());
  return sink.take();
}

Result<std::string> Notebook::rowsCsv(const std::vector<std::string>& columns, const std::vector<db::Row>& rows,
                                      const std::string& flavourName) {
  Flavour flavour = flavourOf(flavourName);
  db::StringSink sink;
  if (auto written = db::writeCsv(sink, columns, rows, flavour.separator, flavour.excel); !written)
    return fail(written.error());
  return sink.take();
}

Result<std::string> Notebook::askSavePath(const std::string& suggestedName, const FileFilter& filter,
                                          std::string_view extension) {
  Shell* shell = shell_.load();
  // Without a shell there is no dialog, and this is reported as a failure rather than as a cancel.
  if (shell == nullptr) return fail("no dialog available");
  SaveDialogOptions options;
  options.filters = {filter};
  options.canCreateDirectories = true;
  options.defaultFilename = suggestedName + std::string(extension);
  // The shells put the question whether to replace a file about the name they answer, which
  // already carries the extension of the first filter; one added here is for an answer without.
  auto chosen = shell->saveFileDialog(options);
  // A dialog failure or a cancel (an empty answer) passes through unchanged. Only a real path goes
  // to exportDialogResultPath.
  if (!chosen || chosen.value().empty()) return chosen;
  return exportDialogResultPath(chosen.value(), extension);
}

Result<std::string> Notebook::exportTableCsv(const std::string& id, const std::string& state, const std::string& table,
                                             const std::string& flavourName) {
  // The database is resolved before the dialog, so an unknown session or state fails without
  // asking the user anything.
  auto database = at(id, state);
  if (!database) return fail(database.error());
  auto path = askSavePath(table, kCSVFilter, kCSVExtension);
  // A cancel answers "" as a success, not as an error.
  if (!path || path.value().empty()) return path;
  Flavour flavour = flavourOf(flavourName);
  auto written = writeCsvFile(path.value(), [&](db::ByteSink& sink) {
    return db::exportTable(*database.value(), table, sink, flavour.separator, flavour.excel);
  });
  // A write failure returns the error, and the partly written file stays on disk.
  if (!written) return fail(written.error());
  return path;
}

Result<std::string> Notebook::exportRowsCsv(const std::vector<std::string>& columns, const std::vector<db::Row>& rows,
                                            const std::string& suggestedName, const std::string& flavourName) {
  auto path = askSavePath(suggestedName, kCSVFilter, kCSVExtension);
  if (!path || path.value().empty()) return path;
  Flavour flavour = flavourOf(flavourName);
  auto written = writeCsvFile(path.value(), [&](db::ByteSink& sink) {
    return db::writeCsv(sink, columns, rows, flavour.separator, flavour.excel);
  });
  if (!written) return fail(written.error());
  return path;
}

Result<std::optional<db::ImportedCsv>> Notebook::importCsv() {
  Shell* shell = shell_.load();
  if (shell == nullptr) return fail("no dialog available");
  OpenDialogOptions options;
  // Import accepts .tsv and .txt files as well as .csv.
  options.filters = {{"CSV", "*.csv;*.tsv;*.txt"}};
  auto chosen = shell->openFileDialog(options);
  if (!chosen) return fail(chosen.error());
  // An empty answer means the user cancelled. It yields an empty optional, which is distinct from
  // a failure.
  if (chosen.value().empty()) return std::optional<db::ImportedCsv>();
  const std::string& path = chosen.value();

  struct stat info {};
  // stat gives the size before anything is read, so an oversized file or a directory is refused
  // without loading it.
  if (::stat(path.c_str(), &info) != 0) return systemError("open " + path, errno);
  if (S_ISDIR(info.st_mode)) return fail("read " + path + ": is a directory");
  if (info.st_size > kMaxCSVBytes) return fail("csv_too_large");
  std::ifstream file(path, std::ios::binary);
  if (!file) return systemError("open " + path, errno);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return systemError("read " + path, errno);
  // The size is checked again after the read because the file can change between the stat and the
  // read. The limit is 20 × 1024 × 1024 = 20971520 bytes: exactly that passes, one byte more is
  // refused.
  if (static_cast<int64_t>(bytes.size()) > kMaxCSVBytes) return fail("csv_too_large");

  auto prepared = db::prepareCsv(path, bytes);
  if (!prepared) return fail(prepared.error());
  prepared.value().table = trimmed(std::move(prepared.value().table));
  return std::optional<db::ImportedCsv>(std::move(prepared).value());
}

Result<db::ImportedCsv> Notebook::prepareCsvData(const std::string& fileName, const std::string& base64) {
  // The limit applies to the decoded bytes, not to the base64 text, which is about 4/3 longer. A
  // payload of 20971520 decoded bytes comes from roughly 27962028 characters of text and still
  // passes.
  auto bytes = libs::decodeBase64(base64);
  if (!bytes) return fail(bytes.error());
  if (static_cast<int64_t>(bytes.value().size()) > kMaxCSVBytes) return fail("csv_too_large");
  const auto& data = bytes.value();
  // The decoded bytes are viewed as characters without a copy, and they stay alive for the
  // duration of the prepareCsv call.
  auto prepared = db::prepareCsv(fileName, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  if (!prepared) return fail(prepared.error());
  prepared.value().table = trimmed(std::move(prepared.value().table));
  return std::move(prepared).value();
}

}  // namespace tovrel::app
