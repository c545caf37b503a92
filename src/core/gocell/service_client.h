// The client of a long-lived helper service (`tovrelkit-helper gotools`, `libs`, `php`): one
// service process per client, started on first need and started again when it
// died. Requests are JSON objects numbered by an "id" member; replies carry the number of
// their request, may come in any order and are matched by it, so several callers share the
// process.
//
// Threads and locks: writeMu_ serialises writes to the process and its replacement; mu_
// guards the waiting requests and the process generation. One reader thread per process
// hands replies to their callers; it ends when the process's output ends, failing every
// request still waiting.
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

namespace tovrel::gocell {

// What a reply's "error" member means to its caller: the failure of the operation asked for
// (the PHP host's install or run, the library service's build or registry question), or a part
// of the answer (the Go tools service: the formatter's syntax error is shown, not failed on).
enum class ReplyError { kFailure, kAnswer };

// The failure a service's reply reports, if any. A string "fail" member says the service could
// not handle the request at all (not decodable, an unknown op, an internal fault): it is a
// failure whatever its text. A non-empty string "error" member is a failure only when error is
// ReplyError::kFailure; an empty one says there was none. Members of other types say nothing.
std::optional<std::string> replyFailure(const nlohmann::json& reply, ReplyError error);

class ServiceClient {
 public:
  // command starts the service, e.g. {"/path/tovrelkit-helper", "gotools"}; empty when no
  // helper can be found (every request then fails with unavailableReason). serviceName names
  // the service in failures: "<serviceName> ended: <reason>".
  ServiceClient(std::vector<std::string> command, std::string serviceName, std::string unavailableReason = {});
  ~ServiceClient();
  ServiceClient(const ServiceClient&) = delete;
  ServiceClient& operator=(const ServiceClient&) = delete;

  // Receives the "progress" number of a line the service sends for a request before its
  // reply (an install's bytes so far); called on the reader thread, outside the lock.
  using Progress = std::function<void(int64_t progress)>;

  // Sends the message with the next number as its "id" and waits for the reply of that
  // number until timeLimit has passed (no limit when none is given). Fails when no service
  // can be started, when it does not take the request, when it ends before replying, or at the
  // time limit (the reply is then dropped when it comes).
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
    std::unique_ptr<ChildProcess> process;
    std::thread reader;
    bool ended = false;  // GUARDED_BY(mu_)
  };

  Result<void> ensureService();  // REQUIRES: writeMu_ held
  void readReplies(Service* service);

  std::vector<std::string> command_;
  std::string serviceName_;
  std::string unavailableReason_;

  std::mutex writeMu_;
  std::unique_ptr<Service> service_;  // GUARDED_BY(writeMu_)

  std::mutex mu_;
  std::condition_variable replied_;
  int64_t lastId_ = 0;                                  // GUARDED_BY(mu_)
  std::map<int64_t, std::shared_ptr<Waiter>> waiting_;  // GUARDED_BY(mu_)
};

}  // namespace tovrel::gocell
