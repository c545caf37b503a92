/*
 * Turns SQL run records into JSON in two ways: to_json builds an nlohmann tree, and jsonText
 * writes text into a string. Both give the error first, then the results. appendError opens the
 * object and writes the error or null; each jsonText then adds its own key and closes the object.
 */
#include "app/notebook/run_records.h"

#include "core/db/json_writer.h"

namespace tovrel::app {

void to_json(nlohmann::json& out, const SqlRun& run) {
  out = nlohmann::json::object();
  out["results"] = run.results;  // an empty array, never null
  // A missing error becomes an explicit null, so the key is always present.
  out["error"] = run.error ? nlohmann::json(*run.error) : nlohmann::json(nullptr);
}

void to_json(nlohmann::json& out, const QueryRun& run) {
  out = nlohmann::json::object();
  out["result"] = run.result;
  out["error"] = run.error ? nlohmann::json(*run.error) : nlohmann::json(nullptr);
}

namespace {

// Keys in sorted order, as nlohmann's object keeps them: "error" comes first.
void appendError(std::string& out, const std::optional<db::Error>& error) {
  // Opens the object; the caller must close it.
  out += "{\"error\":";
  if (error) {
    db::appendJson(out, *error);
  } else {
    out += "null";
  }
}

}  // namespace

std::string jsonText(const SqlRun& run) {
  std::string out;
  appendError(out, run.error);
  out += ",\"results\":[";
  for (std::size_t i = 0; i < run.results.size(); ++i) {
    // A comma goes before each result after the first, so an empty list gives [].
    if (i > 0) out += ',';
    db::appendJson(out, run.results[i]);
  }
  out += "]}";
  return out;
}

std::string jsonText(const QueryRun& run) {
  std::string out;
  appendError(out, run.error);
  out += ",\"result\":";
  db::appendJson(out, run.result);
  out += '}';
  return out;
}

}  // namespace tovrel::app
