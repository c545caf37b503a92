// The client of the helper's source tools service (`tovrelkit-helper gotools`): the type
// check of the Go cells of a session and the formatter. One service process per application,
// started on first need and started again when it died. Requests are numbered; replies may
// come in any order and are matched by their number, so several callers share the process.
//
// Threads and locks: writeMu_ serialises writes to the process and its replacement; mu_
// guards the waiting requests and the process generation. One reader thread per process
// hands replies to their callers; it ends when the process's output ends, failing every
// request still waiting.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/gocell/child_process.h"
#include "core/gocell/records.h"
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
  ~ToolsClient();
  ToolsClient(const ToolsClient&) = delete;
  ToolsClient& operator=(const ToolsClient&) = delete;

  // The diagnostics of the last source, checked together with the ones before it. A failure
  // (no helper, the service died, the time limit passed) is returned; callers run the cell
  // without diagnostics.
  Result<std::vector<Diag>> check(const std::vector<Source>& sources,
                                  std::chrono::milliseconds timeLimit = kCheckTimeLimit);

  // The code formatted, or the code unchanged with the formatter's (or the failure's) text.
  Formatted format(const std::string& code, std::chrono::milliseconds timeLimit = kFormatTimeLimit);

  // The process id of the running service, 0 when none runs (for tests).
  int servicePid();

 private:
  struct Waiter {
    std::optional<nlohmann::json> reply;
    std::string failure;  // set when the service ended before replying
  };
  struct Service {
    std::unique_ptr<ChildProcess> process;
    std::thread reader;
    bool ended = false;  // GUARDED_BY(mu_)
  };

  Result<nlohmann::json> request(nlohmann::json message, std::chrono::milliseconds timeLimit);
  Result<void> ensureService();  // REQUIRES: writeMu_ held
  void readReplies(Service* service);

  std::vector<std::string> command_;
  std::string unavailableReason_;

  std::mutex writeMu_;
  std::unique_ptr<Service> service_;  // GUARDED_BY(writeMu_)

  std::mutex mu_;
  std::condition_variable replied_;
  int64_t lastId_ = 0;                                  // GUARDED_BY(mu_)
  std::map<int64_t, std::shared_ptr<Waiter>> waiting_;  // GUARDED_BY(mu_)
};

}  // namespace tovrel::gocell
