// The records of Go cells: what one evaluation gives (EvalResult with its log entries and
// error), the answer to a database request of a cell (DbResult), and the records of the
// checker (Source, Diag). They cross to the front end as JSON with exactly these keys.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tovrel::gocell {

// One item of cell output. level is "log" for printed text and "display" for a value passed
// to Display; args holds display values ({"t": "prim" | "json" | "table", ...}) as they came
// from the worker.
struct Entry {
  std::string level;
  std::vector<nlohmann::json> args;
};

// Why a cell stopped. kind is "compile", "panic", "timeout" or "crash"; line and column are
// positions in the cell, 0 when unknown (left out of the JSON).
struct Error {
  std::string kind;
  std::string message;
  int64_t line = 0;
  int64_t column = 0;
  bool operator==(const Error&) const = default;
};

// The outcome of one evaluation: its logs and the error that ended it, if any.
struct EvalResult {
  std::vector<Entry> logs;
  std::optional<Error> error;
};

// The answer to one database request of a cell.
struct DbResult {
  std::vector<std::string> columns;
  std::vector<std::vector<nlohmann::json>> rows;
  bool hasRows = false;
  int64_t changes = 0;
  int64_t lastInsertId = 0;
};

// One Go cell as the session remembers it.
struct Source {
  std::string id;
  std::string code;
  bool operator==(const Source&) const = default;
};

// One diagnostic of the type checker, positions 1-based in the cell (column in bytes).
struct Diag {
  int64_t line = 0;
  int64_t column = 0;
  std::string message;
  bool soft = false;
  bool operator==(const Diag&) const = default;
};

void to_json(nlohmann::json& out, const Entry& entry);
void to_json(nlohmann::json& out, const Error& error);
void to_json(nlohmann::json& out, const EvalResult& result);
void to_json(nlohmann::json& out, const DbResult& result);
void to_json(nlohmann::json& out, const Source& source);
void to_json(nlohmann::json& out, const Diag& diag);

// Readers of the worker's and the checker's JSON. They never throw: a member of the wrong
// type reads as its empty value.
Entry entryFromJson(const nlohmann::json& in);
Error errorFromJson(const nlohmann::json& in);
Diag diagFromJson(const nlohmann::json& in);

}  // namespace tovrel::gocell
