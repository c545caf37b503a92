// The records of PHP cells: the error of a run as the front end reads it, what the helper's
// host reports about one run, and the runtime's status.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tovrel::phpcell {

// The PHP module's release: its version and exact size (the runtime counts as installed
// exactly when the module file has this size).
inline constexpr const char* kVersion = "8.2.6";
inline constexpr int64_t kModuleSize = 13'164'411;
inline constexpr const char* kModuleName = "php-cgi-8.2.6.wasm";
// The error of a run, an install or a status when the module is missing.
inline constexpr const char* kNotInstalled = "php not installed";

// What went wrong in a run: kind "php" (a parse or fatal error, with its line in the cell as
// the user wrote it), "timeout" (message "10s") or "runtime".
struct PhpError {
  std::string kind;
  std::string message;
  int64_t line = 0;  // left out of the JSON when 0
};
void to_json(nlohmann::json& out, const PhpError& error);

// The first PHP error line the host found in a run's output.
struct ErrorLine {
  std::string type;  // "Parse error" or "Fatal error"
  std::string message;
  int64_t line = 0;  // in cell.php
};

// What the host reports about one run, without judging it.
struct RunReport {
  std::string output;
  bool timedOut = false;
  std::string exit;  // the runtime's error when the module did not exit normally
  std::optional<ErrorLine> errorLine;
};
RunReport runReportFromJson(const nlohmann::json& json);

// PHPStatus: whether the runtime is installed, its version and its download size.
struct Status {
  bool installed = false;
  std::string version = kVersion;
  int64_t size = kModuleSize;
};
void to_json(nlohmann::json& out, const Status& status);

}  // namespace tovrel::phpcell
