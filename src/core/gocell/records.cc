/*
 * Converts the Go cell records to JSON with fixed keys and reads the worker's and checker's JSON
 * back leniently: the readers check each member's type through textOf and integerOf, so a missing
 * or mistyped member becomes empty text or 0 instead of throwing, and a non-object input yields a
 * default record.
 */
#include "core/gocell/records.h"

namespace tovrel::gocell {

namespace {

std::string textOf(const nlohmann::json& in, const char* key) {
  auto found = in.find(key);
  if (found == in.end() || !found->is_string()) return {};
  return found->get<std::string>();
}

// A float such as 3.0 is not integer-typed and reads as 0; an unsigned value above INT64_MAX (e.g.
// 2^63) also reads as 0 instead of wrapping to a negative number.
int64_t integerOf(const nlohmann::json& in, const char* key) {
  auto found = in.find(key);
  if (found == in.end() || !found->is_number_integer()) return 0;
  if (found->is_number_unsigned() && found->get<uint64_t>() > uint64_t(INT64_MAX)) return 0;
  return found->get<int64_t>();
}

}  // namespace

void to_json(nlohmann::json& out, const Entry& entry) {
  out = nlohmann::json{{"level", entry.level}, {"args", entry.args}};
}

void to_json(nlohmann::json& out, const Error& error) {
  out = nlohmann::json{{"kind", error.kind}, {"message", error.message}};
  // Zero means unknown here, so both positions are left out of the JSON.
  if (error.line != 0) out["line"] = error.line;
  if (error.column != 0) out["column"] = error.column;
}

void to_json(nlohmann::json& out, const EvalResult& result) {
  // Both keys are always present: "logs" stays an empty array when there are none, and "error"
  // stays null unless the result has one.
  out = nlohmann::json{{"logs", nlohmann::json::array()}, {"error", nullptr}};
  for (const auto& entry : result.logs) out["logs"].push_back(entry);
  if (result.error) out["error"] = *result.error;
}

void to_json(nlohmann::json& out, const DbResult& result) {
  out = nlohmann::json{{"columns", result.columns},
                       {"rows", nlohmann::json::array()},
                       {"hasRows", result.hasRows},
                       {"changes", result.changes},
                       {"lastInsertId", result.lastInsertId}};
  for (const auto& row : result.rows) out["rows"].push_back(row);
}

void to_json(nlohmann::json& out, const Source& source) {
  out = nlohmann::json{{"id", source.id}, {"code", source.code}};
}

void to_json(nlohmann::json& out, const Diag& diag) {
  out = nlohmann::json{{"line", diag.line}, {"column", diag.column}, {"message", diag.message}, {"soft", diag.soft}};
}

Entry entryFromJson(const nlohmann::json& in) {
  Entry entry;
  if (!in.is_object()) return entry;
  entry.level = textOf(in, "level");
  // Anything other than an array leaves args empty.
  if (auto args = in.find("args"); args != in.end() && args->is_array()) entry.args.assign(args->begin(), args->end());
  return entry;
}

Error errorFromJson(const nlohmann::json& in) {
  Error error;
  if (!in.is_object()) return error;
  error.kind = textOf(in, "kind");
  error.message = textOf(in, "message");
  error.line = integerOf(in, "line");
  error.column = integerOf(in, "column");
  return error;
}

Diag diagFromJson(const nlohmann::json& in) {
  Diag diag;
  if (!in.is_object()) return diag;
  diag.line = integerOf(in, "line");
  diag.column = integerOf(in, "column");
  diag.message = textOf(in, "message");
  // A non-boolean "soft" keeps the default false.
  if (auto soft = in.find("soft"); soft != in.end() && soft->is_boolean()) diag.soft = soft->get<bool>();
  return diag;
}

}  // namespace tovrel::gocell
