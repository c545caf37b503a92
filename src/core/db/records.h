// The SQL engine's shared records: the outcome of one statement (StatementResult), the
// structured failure of a statement or a CSV load (Error), and the display values of result
// rows.
// They cross to the front end as JSON with exactly these keys (to_json below).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tovrel::db {

// A BLOB that is not valid UTF-8, shown as its byte count: {"blob": N}.
struct Blob {
  int64_t bytes = 0;
  bool operator==(const Blob&) const = default;
};

// A display value: null, integer, double, text, blob byte count. Booleans never come from
// SQLite; they only arrive in rows that the front end sends back (CSV export of results).
using Value = std::variant<std::nullptr_t, int64_t, double, std::string, Blob, bool>;
using Row = std::vector<Value>;

// The outcome of one executed statement.
struct StatementResult {
  std::string statement;             // the statement text as run
  int64_t offset = 0;                // byte offset in the cell text (0 for Query)
  std::string verb;                  // first word, upper-cased
  std::string object;                // CREATE/DROP/ALTER: object kind, e.g. TABLE; omitted when empty
  std::string name;                  // CREATE/DROP/ALTER: object name; omitted when empty
  bool hasRows = false;              // the statement has result columns
  std::vector<std::string> columns;  // omitted when empty
  std::vector<Row> rows;             // omitted when empty
  bool truncated = false;            // omitted when false
  int64_t changes = 0;               // always present
  int64_t lastInsertId = 0;          // omitted when 0
  double millis = 0;                 // run time, microsecond resolution
};

// The structured failure of a statement or of a CSV load. Its text as an ordinary error
// value is its message.
struct Error {
  std::string code;     // "sql", "timeout", "attach_forbidden", "vacuum_into_forbidden", CSV codes
  std::string message;  // empty for the forbidden codes
  nlohmann::json params = nlohmann::json::object();  // omitted when empty
  std::string statement;
  int64_t offset = 0;
  int64_t length = 0;

  const std::string& text() const { return message; }
};

void to_json(nlohmann::json& out, const Value& value);
void to_json(nlohmann::json& out, const StatementResult& result);
void to_json(nlohmann::json& out, const Error& error);

// A value read from JSON as it arrives from the front end: numbers become doubles, unless
// they are integral JSON numbers; objects {"blob": n} become Blob.
Value valueFromJson(const nlohmann::json& json);

}  // namespace tovrel::db
