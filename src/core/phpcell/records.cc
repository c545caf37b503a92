/*
 * Converts PHP run records to and from JSON for the host and the front end. runReportFromJson
 * reads the host's reply member by member: a member that is missing or of the wrong type keeps its
 * default. A non-object reply gives an empty report, which classify judges as no error.
 */
#include "core/phpcell/records.h"

namespace tovrel::phpcell {

namespace {

std::string textAt(const nlohmann::json& json, const char* key) {
  auto found = json.find(key);
  return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

void to_json(nlohmann::json& out, const PhpError& error) {
  out = nlohmann::json{{"kind", error.kind}, {"message", error.message}};
  if (error.line != 0) out["line"] = error.line;
}

void to_json(nlohmann::json& out, const Status& status) {
  out = nlohmann::json{{"installed", status.installed}, {"version", status.version}, {"size", status.size}};
}

RunReport runReportFromJson(const nlohmann::json& json) {
  RunReport report;
  if (!json.is_object()) return report;
  report.output = textAt(json, "output");
  report.exit = textAt(json, "exit");
  if (auto timedOut = json.find("timedOut"); timedOut != json.end() && timedOut->is_boolean())
    report.timedOut = timedOut->get<bool>();
  if (auto line = json.find("phpError"); line != json.end() && line->is_object()) {
    ErrorLine found{textAt(*line, "type"), textAt(*line, "message"), 0};
    // A missing or non-integer line stays 0, which classify raises to 1 after subtracting the
    // offset.
    if (auto number = line->find("line"); number != line->end() && number->is_number_integer())
      found.line = number->get<int64_t>();
    report.errorLine = std::move(found);
  }
  return report;
}

}  // namespace tovrel::phpcell
