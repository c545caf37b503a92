/*
 * Turns the run records into JSON objects; an absent error is written as null, so the error key is
 * always present.
 */
#include "app/run_records.h"

namespace tovrel::app {

void to_json(nlohmann::json& out, const SQLRun& run) {
  out = nlohmann::json::object();
  out["results"] = run.results;  // an empty array, never null
  out["error"] = run.error ? nlohmann::json(*run.error) : nlohmann::json(nullptr);
}

void to_json(nlohmann::json& out, const QueryRun& run) {
  out = nlohmann::json::object();
  out["result"] = run.result;
  out["error"] = run.error ? nlohmann::json(*run.error) : nlohmann::json(nullptr);
}

}  // namespace tovrel::app
