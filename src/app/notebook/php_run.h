// The record in which the service answers PHP cells: PhpRun (runPhp). A failure of the cell
// travels inside it; it is not a failure of the call. With notInstalled set, output and error
// are empty and the front end offers the installation.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/phpcell/records.h"

namespace tovrel::app {

struct PhpRun {
  std::string output;
  std::optional<phpcell::PhpError> error;  // null when the script ran without one
  bool notInstalled = false;
};

void to_json(nlohmann::json& out, const PhpRun& run);

}  // namespace tovrel::app
