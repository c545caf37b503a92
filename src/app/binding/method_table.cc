/*
 * Builds the table behind Service::call that maps each method name the front end may call to a
 * Notebook member. The constructor registers one lambda per method through BoundMethod::of,
 * together with the names of its positional arguments, and call looks the name up and passes the
 * JSON argument array on. The ArgDecoder specialisations decode the richer argument types from
 * JSON; each returns an empty string on success, otherwise a phrase naming what was expected.
 * Every lambda holds the notebook by reference, so the notebook must outlive the table, and after
 * construction the map is only read.
 */
#include "app/binding/method_table.h"

#include <algorithm>

#include "core/db/db.h"
#include "core/db/rebuild.h"
#include "core/document/document.h"

namespace tovrel::app {

// Decoders of the records and values that the front end sends.

template <>
struct ArgDecoder<document::Document> {
  // A JSON null succeeds and leaves out as it was; any other value goes through documentFromJson,
  // whose error is wrapped, so an error "x" comes back as "a document (x)".
  static std::string decode(const nlohmann::json& in, document::Document& out) {
    if (in.is_null()) return {};
    auto decoded = document::documentFromJson(in);
    if (!decoded) return "a document (" + decoded.error() + ")";
    out = std::move(decoded).value();
    return {};
  }
};

template <>
struct ArgDecoder<db::Rebuild> {
  // Follows the document decoder's rule: null keeps out unchanged, and a failure of
  // rebuildFromJson with error "x" answers "a rebuild request (x)".
  static std::string decode(const nlohmann::json& in, db::Rebuild& out) {
    if (in.is_null()) return {};
    auto decoded = db::rebuildFromJson(in);
    if (!decoded) return "a rebuild request (" + decoded.error() + ")";
    out = std::move(decoded).value();
    return {};
  }
};

// Query parameters arrive from JSON: numbers are doubles and bind as REAL, lists and objects
// are kept as unsupported values so that the statement fails with code "sql".
template <>
struct ArgDecoder<db::Param> {
  // Integer, unsigned and floating JSON numbers all become double, so 3 arrives as 3.0. Only the
  // remaining JSON kinds, binary and discarded values, reach the default case and fail decoding,
  // while lists and objects succeed here as Unsupported values.
  static std::string decode(const nlohmann::json& in, db::Param& out) {
    switch (in.type()) {
      case nlohmann::json::value_t::null: out = nullptr; break;
      case nlohmann::json::value_t::boolean: out = in.get<bool>(); break;
      case nlohmann::json::value_t::string: out = in.get<std::string>(); break;
      case nlohmann::json::value_t::number_integer:
      case nlohmann::json::value_t::number_unsigned:
      case nlohmann::json::value_t::number_float: out = in.get<double>(); break;
      case nlohmann::json::value_t::array: out = db::Unsupported{"list"}; break;
      case nlohmann::json::value_t::object: out = db::Unsupported{"object"}; break;
      default: return "a parameter value";
    }
    return {};
  }
};

// Cells of result rows sent back for CSV export.
template <>
struct ArgDecoder<db::Value> {
  // Only arrays are refused; null, numbers, text, booleans and objects, the {"blob": n} form among
  // them, are all handed to valueFromJson.
  static std::string decode(const nlohmann::json& in, db::Value& out) {
    if (in.is_array()) return "a value (null, number, text, boolean or {\"blob\": n})";
    out = db::valueFromJson(in);
    return {};
  }
};

namespace {

using Strings = std::vector<std::string>;

}  // namespace

// add pairs each name with its argument names, one per lambda parameter and in the same order;
// since emplace keeps an existing key, registering a name twice would keep the first binding.
MethodTable::MethodTable(Notebook& nb) {
  auto add = [this](std::string name, Strings argNames, auto fn) {
    methods_.emplace(name, BoundMethod::of(name, std::move(argNames), std::move(fn)));
  };
  using std::string;
  using document::Document;

  // Process, window and documents.
  add("AppVersion", {}, [&nb]() { return nb.appVersion(); });
  add("InitialPath", {}, [&nb]() { return nb.initialPath(); });
  add("TakeOpenRequests", {}, [&nb]() { return nb.takeOpenRequests(); });
  // Lambdas that return void, such as SetDirty, ConfirmClose and CloseSession, bind methods that
  // give no result.
  add("SetDirty", {"dirty"}, [&nb](bool dirty) { nb.setDirty(dirty); });
  add("BlockClose", {}, [&nb]() { return nb.blockClose(); });
  add("ConfirmClose", {}, [&nb]() { nb.confirmClose(); });
  add("Load", {"path"}, [&nb](string path) { return nb.load(path); });
  add("Parse", {"text"}, [&nb](string text) { return nb.parse(text); });
  // The document argument is decoded by the Document decoder above, so a JSON null passes decoding
  // without error.
  add("Save", {"path", "document", "specifiers"},
      [&nb](string path, Document doc, Strings specifiers) { return nb.save(path, doc, specifiers); });
  add("SerializeDoc", {"document"}, [&nb](Document doc) { return nb.serializeDoc(doc); });
  add("Render", {"document", "specifiers"},
      [&nb](Document doc, Strings specifiers) { return nb.render(doc, specifiers); });
  add("OpenDialog", {}, [&nb]() { return nb.openDialog(); });
  add("SaveDialog", {"currentPath"}, [&nb](string current) { return nb.saveDialog(current); });
  add("SaveBackup", {"text"}, [&nb](string text) { return nb.saveBackup(text); });
  add("LoadBackup", {}, [&nb]() { return nb.loadBackup(); });
  add("ClearBackup", {}, [&nb]() { return nb.clearBackup(); });

  // Libraries of JavaScript cells.
  add("ResolveLibs", {"frontMatter", "specifiers"},
      [&nb](string frontMatter, Strings specifiers) { return nb.resolveLibs(frontMatter, specifiers); });
  add("AddLib", {"frontMatter", "newline", "name"},
      [&nb](string frontMatter, string newline, string name) { return nb.addLib(frontMatter, newline, name); });
  add("SetLibVersions", {"frontMatter", "newline", "changes"},
      [&nb](string frontMatter, string newline, std::map<string, string> changes) {
        return nb.setLibVersions(frontMatter, newline, changes);
      });
  add("LibList", {"frontMatter", "specifiers", "latest"}, [&nb](string frontMatter, Strings specifiers, bool latest) {
    return nb.libList(frontMatter, specifiers, latest);
  });

  // Sessions.
  add("Checkpoint", {"session", "cellId"}, [&nb](string s, string cell) { return nb.checkpoint(s, cell); });
  add("RestoreState", {"session", "state"}, [&nb](string s, string state) { return nb.restoreState(s, state); });
  add("Reset", {"session"}, [&nb](string s) { return nb.reset(s); });
  add("CloseSession", {"session"}, [&nb](string s) { nb.closeSession(s); });

  // SQL, CSV and the data panel.
  add("RunSQL", {"session", "sql"}, [&nb](string s, string sql) { return nb.runSql(s, sql); });
  add("RunCSV", {"session", "info", "csv"},
      [&nb](string s, string info, string csv) { return nb.runCsv(s, info, csv); });
  // Each element of params is decoded by the db::Param decoder above.
  add("Query", {"session", "sql", "params"},
      [&nb](string s, string sql, std::vector<db::Param> params) { return nb.query(s, sql, params); });
  add("Console", {"session", "state", "sql"},
      [&nb](string s, string state, string sql) { return nb.console(s, state, sql); });
  add("Schema", {"session", "state"}, [&nb](string s, string state) { return nb.schema(s, state); });
  // Seven positional arguments in the listed order; offset and limit are decoded as int64_t and
  // descending as a boolean.
  add("Browse", {"session", "state", "table", "orderColumn", "descending", "offset", "limit"},
      [&nb](string s, string state, string table, string order, bool desc, int64_t offset, int64_t limit) {
        return nb.browse(s, state, table, order, desc, offset, limit);
      });
  add("CheckPrimaryKey", {"session", "state", "table", "column"},
      [&nb](string s, string state, string table, string column) {
        return nb.checkPrimaryKey(s, state, table, column);
      });
  add("PrimaryKeySQL", {"session", "state", "table", "column"},
      [&nb](string s, string state, string table, string column) { return nb.primaryKeySql(s, state, table, column); });
  // The last argument is decoded by the db::Rebuild decoder, so null is accepted there.
  add("RebuildSQL", {"session", "state", "table", "rebuild"},
      [&nb](string s, string state, string table, db::Rebuild request) {
        return nb.rebuildSql(s, state, table, request);
      });
  add("TableCSV", {"session", "state", "table", "flavour"},
      [&nb](string s, string state, string table, string flavour) { return nb.tableCsv(s, state, table, flavour); });
  // RowsCSV and ExportRowsCSV take no session: the columns and rows themselves arrive in the
  // arguments.
  add("RowsCSV", {"columns", "rows", "flavour"},
      [&nb](Strings columns, std::vector<db::Row> rows, string flavour) { return nb.rowsCsv(columns, rows, flavour); });
  add("ExportTableCSV", {"session", "state", "table", "flavour"},
      [&nb](string s, string state, string table, string flavour) {
        return nb.exportTableCsv(s, state, table, flavour);
      });
  add("ExportRowsCSV", {"columns", "rows", "suggestedName", "flavour"},
      [&nb](Strings columns, std::vector<db::Row> rows, string name, string flavour) {
        return nb.exportRowsCsv(columns, rows, name, flavour);
      });
  add("ImportCSV", {}, [&nb]() { return nb.importCsv(); });
  // The base64 text is passed to the notebook as a plain string; no decoding happens here.
  add("PrepareCSVData", {"fileName", "base64"},
      [&nb](string name, string data) { return nb.prepareCsvData(name, data); });

  // Export as a web page.
  add("ExportHTML", {"suggestedName", "html"},
      [&nb](string name, string html) { return nb.exportHtml(name, html); });

  // Go cells.
  add("RunGo", {"session", "cellId", "code"},
      [&nb](string s, string cell, string code) { return nb.runGo(s, cell, code); });
  add("FormatGo", {"code"}, [&nb](string code) { return nb.formatGo(code); });

  // PHP cells.
  add("PHPStatus", {}, [&nb]() { return nb.phpStatus(); });
  add("InstallPHP", {}, [&nb]() { return nb.installPhp(); });
  add("RemovePHP", {}, [&nb]() { return nb.removePhp(); });
  add("RunPHP", {"session", "code"}, [&nb](string s, string code) { return nb.runPhp(s, code); });

  // Recent files and search.
  add("Recent", {}, [&nb]() { return nb.recent(); });
  add("AddRecent", {"path", "name"}, [&nb](string path, string name) { return nb.addRecent(path, name); });
  add("RemoveRecent", {"path"}, [&nb](string path) { return nb.removeRecent(path); });
  add("ClearRecent", {}, [&nb]() { return nb.clearRecent(); });
  add("SearchFiles", {"paths", "query"}, [&nb](Strings paths, string query) { return nb.searchFiles(paths, query); });

  // File association.
  add("AssociationStatus", {}, [&nb]() { return nb.associationStatus(); });
  add("RegisterFileAssociation", {}, [&nb]() { return nb.registerFileAssociation(); });
  add("RemoveFileAssociation", {}, [&nb]() { return nb.removeFileAssociation(); });
}

// Only reads methods_, which the constructor filled; the string_view is copied into a std::string
// because the map is keyed by std::string. An unknown name such as "Nope" answers UnknownMethod
// with result "null" and the error unknown method "Nope".
Answer MethodTable::call(std::string_view method, const nlohmann::json& args) {
  auto found = methods_.find(std::string(method));
  if (found == methods_.end())
    return Answer{Answer::Kind::UnknownMethod, "null", "unknown method \"" + std::string(method) + "\""};
  // Only exceptions derived from std::exception become an Error answer here, their text prefixed
  // with "internal error: ".
  try {
    return found->second.call(args);
  } catch (const std::exception& e) {
    // No exception is meant to reach here; one that does must not end the process.
    return Answer{Answer::Kind::Error, "null", std::string("internal error: ") + e.what()};
  }
}

// The map's iteration order is unspecified, so the keys are copied out and sorted; they are unique
// because they are map keys.
std::vector<std::string> MethodTable::names() const {
  std::vector<std::string> names;
  for (const auto& [name, method] : methods_) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tovrel::app
