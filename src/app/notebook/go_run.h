// The records in which the service answers Go cells: GoRun (runGo) and FormatResult
// (formatGo). A failure of the cell travels inside them; it is not a failure of the call.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/gocell/records.h"

namespace tovrel::app {

struct GoRun {
  std::vector<gocell::Entry> logs;     // never null
  std::optional<gocell::Error> error;  // null when the cell ran to its end
  std::vector<gocell::Diag> warnings;  // never null
};

struct FormatResult {
  std::string code;
  std::string error;  // empty when formatting succeeded
};

void to_json(nlohmann::json& out, const GoRun& run);
void to_json(nlohmann::json& out, const FormatResult& result);

}  // namespace tovrel::app
