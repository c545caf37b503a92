// The client of the helper's source tools service (`tovrelkit-helper gotools`): the type
// check of the Go cells of a session and the formatter. One service process per application
// (a ServiceClient: started on first need, started again when it died, replies matched by
// number so several callers share it). Thread-safe.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/gocell/records.h"
#include "core/gocell/service_client.h"
#include "core/result.h"

namespace tovrel::gocell {

// How long a check may take before the cell runs without its diagnostics.
inline constexpr std::chrono::milliseconds kCheckTimeLimit{5'000};
inline constexpr std::chrono::milliseconds kFormatTimeLimit{10'000};

struct Formatted {
  std::string code;   // the formatted code, or the code unchanged on failure
  std::string error;  // empty on success
};

class ToolsClient {
 public:
  // command starts the service, e.g. {"/path/tovrelkit-helper", "gotools"}; empty when no
  // helper can be found (every request then fails with unavailableReason).
  explicit ToolsClient(std::vector<std::string> command, std::string unavailableReason = {});

  // The diagnostics of the last source, checked together with the ones before it. A failure
  // (no helper, the service died, the time limit passed) is returned; callers run the cell
  // without diagnostics.
  Result<std::vector<Diag>> check(const std::vector<Source>& sources,
                                  std::chrono::milliseconds timeLimit = kCheckTimeLimit);

  // The code formatted, or the code unchanged with the formatter's (or the failure's) text.
  Formatted format(const std::string& code, std::chrono::milliseconds timeLimit = kFormatTimeLimit);

  // The process id of the running service, 0 when none runs (for tests).
  int servicePid() { return service_.servicePid(); }

 private:
  ServiceClient service_;
};

}  // namespace tovrel::gocell
