/*
 * Turns the library records into the JSON objects the front end reads. Each to_json overload
 * builds its whole object in one assignment, so every key is present even when a field is empty or
 * zero.
 */
#include "app/notebook/libs_records.h"

namespace tovrel::app {

void to_json(nlohmann::json& out, const LibsResult& result) {
  // Each key starts as an empty object or array, so a result with nothing in it still answers
  // {"modules":{},"missing":[],"errors":{}}.
  out = nlohmann::json{{"modules", nlohmann::json::object()},
                       {"missing", nlohmann::json::array()},
                       {"errors", nlohmann::json::object()}};
  for (const auto& [specifier, module] : result.modules) out["modules"][specifier] = module;
  for (const std::string& name : result.missing) out["missing"].push_back(name);
  for (const auto& [specifier, error] : result.errors) out["errors"][specifier] = error;
}

void to_json(nlohmann::json& out, const LibInfo& info) {
  out = nlohmann::json{{"name", info.name},     {"version", info.version}, {"bytes", info.bytes},
                       {"latest", info.latest}, {"major", info.major},     {"error", info.error}};
}

void to_json(nlohmann::json& out, const FrontMatterResult& result) {
  out = nlohmann::json{{"frontMatter", result.frontMatter}, {"version", result.version}};
}

}  // namespace tovrel::app
