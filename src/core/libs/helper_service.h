// The library service of the Go helper (`tovrelkit-helper libs`), which makes every network
// request of the libraries (registry and CDN, with Go's HTTP client) and runs the bundler.
// One service process per application, started on first need and again when it died; the
// helper reads TOVRELKIT_NPM_REGISTRY and TOVRELKIT_CDN from the environment it inherits.
// Thread-safe: requests from several threads share the process.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/gocell/service_client.h"
#include "core/libs/library_service.h"

namespace tovrel::libs {

// How long a reply may take. The helper limits every request it makes to 60 seconds; a build
// fetches hundreds of files (in parallel), so its limit is generous.
inline constexpr std::chrono::milliseconds kBundleTimeLimit{std::chrono::minutes(10)};
inline constexpr std::chrono::milliseconds kLatestTimeLimit{std::chrono::minutes(2)};

class HelperService final : public LibraryService {
 public:
  // command starts the service, e.g. {"/path/tovrelkit-helper", "libs"}; empty when no helper
  // can be found (every request then fails with unavailableReason).
  explicit HelperService(std::vector<std::string> command, std::string unavailableReason = {});

  Result<std::string> bundle(const Spec& spec) override;
  Result<std::string> latest(const std::string& name) override;

  // The process id of the running service, 0 when none runs (for tests).
  int servicePid() { return service_.servicePid(); }

 private:
  // The reply's text member key, or its failure ("fail" or a non-empty "error").
  Result<std::string> answer(nlohmann::json request, const char* key, std::chrono::milliseconds timeLimit);

  gocell::ServiceClient service_;
};

}  // namespace tovrel::libs
