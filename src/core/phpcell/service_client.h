// The client of the helper's PHP host (`tovrelkit-helper php DIR`): one process per
// application, started on first need and started again when it died. Requests are numbered;
// replies may come in any order and are matched by their number. An install's progress lines
// reach the caller's callback on the reader thread before its reply.
//
// Threads and locks: writeMu_ serialises writes to the process and its replacement; mu_
// guards the waiting requests. One reader thread per process hands lines to their callers;
// it ends when the process's output ends, failing every request still waiting.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/gocell/child_process.h"
#include "core/result.h"

namespace tovrel::phpcell {

class ServiceClient {
 public:
  // command starts the service, e.g. {"/path/tovrelkit-helper", "php", DIR}; empty when no
  // helper can be found (every request then fails with unavailableReason).
  explicit ServiceClient(std::vector<std::string> command, std::string unavailableReason = {});
  ~ServiceClient();
  ServiceClient(const ServiceClient&) = delete;
  ServiceClient& operator=(const ServiceClient&) = delete;

  using Progress = std::function<void(int64_t bytes)>;
  // Sends message (an object; its "id" is set here) and waits for the reply, at most
  // timeLimit when given. A reply with "fail" (a request the service could not handle) or
  // "error" fails with that text. onProgress receives the request's progress lines.
  Result<nlohmann::json> request(nlohmann::json message, std::optional<std::chrono::milliseconds> timeLimit,
                                 Progress onProgress = {});

  // The process id of the running service, 0 when none runs (for tests).
  int servicePid();

 private:
  struct Waiter {
    std::optional<nlohmann::json> reply;
    std::string failure;  // set when the service ended before replying
    Progress onProgress;
  };
  struct Service {
    std::unique_ptr<gocell::ChildProcess> process;
    std::thread reader;
    bool ended = false;  // GUARDED_BY(mu_)
  };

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

}  // namespace tovrel::phpcell
