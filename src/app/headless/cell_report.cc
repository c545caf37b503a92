/*
 * Turns the outcome of one notebook cell into report text or a single JSON line, and words the
 * summary of a run. cellReportText writes a header, then picks a renderer by the output's "type":
 * SQL results and errors, a CSV import, Go logs, warnings and errors, PHP output and errors, or a
 * failed call. All JSON is read through member and textOf, so a missing or mistyped field becomes
 * null or empty text rather than an exception. Error lines give the line in the cell and, through
 * the outcome's fence line, the line in the file.
 */
#include "app/headless/cell_report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/headless/text_table.h"

namespace tovrel::app {

namespace {

using nlohmann::json;

// The member of an object, or null when the object lacks it (or is no object).
const json& member(const json& object, const char* key) {
  // A static null lets every caller hold the returned reference, whatever object it passed in.
  static const json kNull;
  if (!object.is_object()) return kNull;
  auto found = object.find(key);
  return found == object.end() ? kNull : *found;
}

std::string textOf(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  // Numbers, booleans, arrays and objects come out as their JSON text, so the number 3 gives "3".
  return value.dump();
}

bool flag(const json& object, const char* key) {
  const json& value = member(object, key);
  return value.is_boolean() && value.get<bool>();
}

int64_t integerOf(const json& value) {
  if (value.is_number_integer()) return value.get<int64_t>();
  // A floating value is truncated toward zero, so 2.9 gives 2; any non-number gives 0.
  if (value.is_number()) return static_cast<int64_t>(value.get<double>());
  return 0;
}

std::string plural(int64_t n, const char* one, const char* other) {
  // The count gets thousands separators through countText; only exactly 1 takes the singular, so 0
  // reads "0 rows".
  return countText(n) + " " + (n == 1 ? one : other);
}

void addLine(std::string& out, const std::string& line) {
  out += line;
  out += '\n';
}

// Text that may span lines, each line indented.
void addIndented(std::string& out, const std::string& text, const char* indent) {
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // Empty lines inside the text are kept, indented. Only the empty piece after a final newline,
    // or empty text itself, is dropped: "a\n" gives one line and "a\n\nb" gives three.
    if (end > at || end < text.size()) addLine(out, indent + text.substr(at, end - at));
    at = end + 1;
  }
}

// Printed output as it came, ending in a line break.
void addPrinted(std::string& out, const std::string& text) {
  if (text.empty()) return;
  out += text;
  if (text.back() != '\n') out += '\n';
}

// " · line 3 (file line 14)": a line in the cell, and where it is in the file. The body starts
// on the line after the fence.
std::string lineNote(int64_t cellLine, int fenceLine) {
  if (cellLine <= 0) return "";
  return " · line " + std::to_string(cellLine) + " (file line " + std::to_string(fenceLine + cellLine) + ")";
}

// The sentence of an SQL or CSV error code, as the window's catalogue words it.
std::string errorDetail(const json& error) {
  std::string code = textOf(member(error, "code"));
  std::string message = textOf(member(error, "message"));
  const json& params = member(error, "params");
  std::string column = textOf(member(params, "column"));
  // An empty or plain "sql" code shows the engine's message unchanged. Codes not listed below fall
  // back to "code: message", or to the code alone when there is no message.
  if (code.empty() || code == "sql") return message;
  if (code == "timeout") return "Stopped after " + message;
  if (code == "attach_forbidden") return "ATTACH is not allowed: every document has exactly one database.";
  if (code == "vacuum_into_forbidden") return "VACUUM INTO is not allowed (no file access).";
  if (code == "csv_no_table") return "A csv cell needs a table name: ```csv table=name";
  if (code == "csv_parse") return "The CSV data could not be read: " + message;
  if (code == "csv_empty") return "The CSV cell is empty.";
  if (code == "csv_pk_unknown") return "pk=" + column + ": the CSV data has no column " + column + ".";
  if (code == "pk_not_unique")
    return "Column " + column + " cannot be the primary key: the value " + textOf(member(params, "value")) +
           " occurs " + textOf(member(params, "n")) + " times.";
  if (code == "pk_empty")
    return "Column " + column +
           " cannot be the primary key: " + plural(integerOf(member(params, "n")), "row has", "rows have") +
           " no value.";
  return message.empty() ? code : code + ": " + message;
}

std::string objectText(const std::string& kind) {
  std::string lower = kind;
  // The kind is lowercased only for matching. An unknown kind is returned with its original case.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "table") return "Table";
  if (lower == "index") return "Index";
  if (lower == "view") return "View";
  if (lower == "trigger") return "Trigger";
  return kind;
}

std::string statementSummary(const json& result) {
  std::string verb = textOf(member(result, "verb"));
  std::string what = objectText(textOf(member(result, "object"))) + " " + textOf(member(result, "name"));
  int64_t changes = integerOf(member(result, "changes"));
  if (verb == "CREATE") return what + " created";
  if (verb == "DROP") return what + " dropped";
  if (verb == "ALTER") return what + " altered";
  if (verb == "INSERT" || verb == "REPLACE") return plural(changes, "row inserted", "rows inserted");
  if (verb == "UPDATE") return plural(changes, "row updated", "rows updated");
  if (verb == "DELETE") return plural(changes, "row deleted", "rows deleted");
  return verb + " done";
}

double millisOf(const json& result) {
  const json& millis = member(result, "millis");
  return millis.is_number() ? millis.get<double>() : 0;
}

std::string tableText(const json& columns, const json& rows) {
  std::vector<std::string> names;
  if (columns.is_array())
    for (const json& column : columns) names.push_back(textOf(column));
  std::vector<std::vector<TextCell>> cells;
  if (rows.is_array()) {
    for (const json& row : rows) {
      std::vector<TextCell> line;
      // A row that is not an array still adds an empty row rather than being dropped.
      if (row.is_array())
        for (const json& value : row) line.push_back(textCell(value));
      cells.push_back(std::move(line));
    }
  }
  return textTable(names, cells);
}

void addSql(std::string& out, const json& run, const CellOutcome& outcome, std::string_view body) {
  const json& results = member(run, "results");
  if (results.is_array()) {
    for (const json& result : results) {
      if (flag(result, "hasRows")) {
        out += tableText(member(result, "columns"), member(result, "rows"));
        const json& rows = member(result, "rows");
        int64_t count = rows.is_array() ? static_cast<int64_t>(rows.size()) : 0;
        std::string meta = plural(count, "row", "rows");
        // count is the number of rows received. A truncated result therefore reads, for example,
        // "1,000 rows · showing the first 1,000".
        if (flag(result, "truncated")) meta += " · showing the first " + countText(count);
        addLine(out, meta + " · " + millisText(millisOf(result)));
      } else {
        addLine(out, "✓ " + statementSummary(result) + " · " + millisText(millisOf(result)));
      }
    }
  }
  const json& error = member(run, "error");
  if (error.is_null()) return;
  int64_t offset = std::clamp<int64_t>(integerOf(member(error, "offset")), 0, static_cast<int64_t>(body.size()));
  int64_t cellLine = 1 + std::count(body.begin(), body.begin() + offset, '\n');
  addLine(out, "✗ SQL error" + lineNote(cellLine, outcome.line) + ": " + errorDetail(error));
  std::string statement = textOf(member(error, "statement"));
  // The failing statement, when given, follows on its own lines, each indented by four spaces.
  if (!statement.empty()) addIndented(out, statement, "    ");
}

void addCsv(std::string& out, const json& run) {
  const json& result = member(run, "result");
  if (!result.is_null()) {
    const json& columns = member(result, "columns");
    int64_t columnCount = columns.is_array() ? static_cast<int64_t>(columns.size()) : 0;
    std::string line = "✓ Table " + textOf(member(result, "table")) + ": " +
                       plural(integerOf(member(result, "rows")), "row", "rows") + ", " +
                       plural(columnCount, "column", "columns");
    std::string key = textOf(member(result, "primaryKey"));
    if (!key.empty()) line += " · primary key: " + key;
    addLine(out, line);
  }
  const json& error = member(run, "error");
  // A CSV run may show both its result line and an error line; each appears only when present.
  if (!error.is_null()) addLine(out, "✗ " + errorDetail(error));
}

// One display value of a Go cell's log: its text, or a table as aligned text.
std::string displayText(const json& value) {
  std::string kind = textOf(member(value, "t"));
  if (kind == "prim") return textOf(member(value, "v"));
  if (kind == "json" || kind == "node") return textOf(member(value, "text"));
  if (kind == "error") return textOf(member(value, "message"));
  // The leading newline puts a table below any text logged before it in the same entry.
  if (kind == "table") return "\n" + tableText(member(value, "columns"), member(value, "rows"));
  return value.dump();
}

void addLogs(std::string& out, const json& logs) {
  if (!logs.is_array()) return;
  for (const json& entry : logs) {
    std::string text;
    const json& args = member(entry, "args");
    if (args.is_array()) {
      for (size_t i = 0; i < args.size(); ++i) {
        // Several arguments of one log entry are joined by single spaces on one printed entry.
        if (i > 0) text += ' ';
        text += displayText(args[i]);
      }
    }
    if (!text.empty() && text.front() == '\n') text.erase(0, 1);  // a table starts its own line
    addPrinted(out, text);
  }
}

void addGo(std::string& out, const json& output, const CellOutcome& outcome) {
  addLogs(out, member(output, "logs"));
  const json& warnings = member(output, "warnings");
  if (warnings.is_array()) {
    for (const json& warning : warnings) {
      bool soft = flag(warning, "soft");
      // A soft warning shows its message alone. Any other warning says the program would not
      // compile even though it ran.
      std::string note = soft ? "" : "The interpreter ran this, but the Go compiler would refuse it: ";
      addLine(out, "⚠ Line " + std::to_string(integerOf(member(warning, "line"))) + ": " + note +
                       textOf(member(warning, "message")));
    }
  }
  const json& error = member(output, "error");
  if (error.is_null()) return;
  std::string kind = textOf(member(error, "kind"));
  std::string message = textOf(member(error, "message"));
  // An error kind not listed here is used as its own title.
  std::string title = kind == "compile"   ? "Go error"
                      : kind == "panic"   ? "panic"
                      : kind == "timeout" ? "Stopped"
                      : kind == "crash"   ? "The Go program crashed"
                                          : kind;
  std::string text = message;
  // Only a crash whose message is exactly "stack overflow" gets the hint; other crash messages are
  // shown as they are.
  if (kind == "crash" && message == "stack overflow")
    text = "Stack overflow – probably a recursion that never ends. Does your function have a base case?";
  // For a timeout, the message is taken as the time limit and placed inside the sentence.
  if (kind == "timeout") text = "The cell ran longer than " + message + " and was stopped. An endless loop?";
  addLine(out, "✗ " + title + lineNote(integerOf(member(error, "line")), outcome.line) + ": " + text);
}

void addPhp(std::string& out, const json& output, const CellOutcome& outcome) {
  // When PHP is not installed, this line is the whole report; the output and error fields are not
  // read.
  if (flag(output, "notInstalled")) {
    addLine(out, std::string("✗ ") + kPhpNotInstalledText);
    return;
  }
  addPrinted(out, textOf(member(output, "output")));
  const json& error = member(output, "error");
  if (error.is_null()) return;
  std::string kind = textOf(member(error, "kind"));
  std::string message = textOf(member(error, "message"));
  std::string title = kind == "php"       ? "PHP error"
                      : kind == "timeout" ? "Stopped"
                      : kind == "runtime" ? "PHP stopped"
                                          : kind;
  // As for Go, a timeout message is the time limit and is worded into a full sentence.
  if (kind == "timeout") message = "The cell ran longer than " + message + " and was stopped. An endless loop?";
  addLine(out, "✗ " + title + lineNote(integerOf(member(error, "line")), outcome.line) + ": " + message);
}

}  // namespace

std::string millisText(double millis) {
  char buffer[32];
  // Below 10 ms, one decimal is shown: 3.14 gives "3.1 ms". From 10 ms on, the value is rounded to
  // whole milliseconds with separators: 12345.6 gives "12,346 ms".
  if (millis < 10) {
    std::snprintf(buffer, sizeof buffer, "%.1f ms", millis);
    return buffer;
  }
  return countText(std::llround(millis)) + " ms";
}

std::string countText(int64_t count) {
  // The digits of the absolute value are used, and a comma goes before each digit whose remaining
  // count is a multiple of three. 1234567 gives "1,234,567"; -1234 gives "-1,234".
  std::string digits = std::to_string(count < 0 ? -count : count);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return count < 0 ? "-" + out : out;
}

std::string cellReportText(const CellOutcome& outcome, std::string_view body) {
  std::string out = "── cell " + std::to_string(outcome.position) + " · " + outcome.language + " · line " +
                    std::to_string(outcome.line);
  // A skipped cell names its reason in the header, and any output it has is still rendered below.
  if (outcome.status == kStatusSkipped) out += " · skipped (" + outcome.reason + ")";
  out += '\n';
  const json& output = outcome.output;
  std::string type = textOf(member(output, "type"));
  if (type == "sql") {
    addSql(out, member(output, "run"), outcome, body);
  } else if (type == "csv") {
    addCsv(out, member(output, "run"));
  } else if (type == "go") {
    addGo(out, output, outcome);
  } else if (type == "php") {
    addPhp(out, output, outcome);
  } else if (type == "callError") {
    // A failed call to the back end shows the method name with its message; an unknown type adds
    // nothing after the header.
    addLine(out, "✗ " + textOf(member(output, "method")) + " failed: " + textOf(member(output, "message")));
  }
  return out;
}

std::string cellReportJson(const CellOutcome& outcome) {
  json line{{"position", outcome.position},
            {"line", outcome.line},
            {"language", outcome.language},
            {"status", outcome.status}};
  // reason and output are added only when present, so a line without them carries just the four
  // fixed fields.
  if (!outcome.reason.empty()) line["reason"] = outcome.reason;
  if (!outcome.output.is_null()) line["output"] = outcome.output;
  // Cell output may hold bytes that are not UTF-8 (a BLOB shown as text, a script's output):
  // they are replaced rather than ending the run with an exception.
  return line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// "failed" and "skipped" are given as both forms, so only their counts vary: 1, 0, 2 gives "1 cell
// ok · 0 failed · 2 skipped".
std::string summaryText(int ok, int failed, int skipped) {
  return plural(ok, "cell ok", "cells ok") + " · " + plural(failed, "failed", "failed") + " · " +
         plural(skipped, "skipped", "skipped") + "\n";
}

}  // namespace tovrel::app
