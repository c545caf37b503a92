/*
 * Runs the helper's PHP host as a child process, starting it on the first request and starting a
 * new one after it dies. Each request gets the next number and is written as one line. The caller
 * then blocks until the reader thread hands it the reply with that number, or the process ends, or
 * the time limit passes. writeMu_ covers the process and its replacement. mu_ covers the
 * numbering, the waiting map and each waiter's reply or failure. replied_ wakes every waiting
 * caller, and each one checks only its own waiter.
 */
#include "core/phpcell/service_client.h"

#include <utility>

#include "core/gocell/crash_reason.h"
#include "core/gocell/wire.h"

namespace tovrel::phpcell {

ServiceClient::ServiceClient(std::vector<std::string> command, std::string unavailableReason)
    : command_(std::move(command)), unavailableReason_(std::move(unavailableReason)) {
  // With no command and no reason given, every request would fail with an empty text, so a default
  // one is set here.
  if (command_.empty() && unavailableReason_.empty()) unavailableReason_ = "the PHP host is not available";
}

ServiceClient::~ServiceClient() {
  // Holding writeMu_ keeps a request from starting a process during teardown. terminate comes
  // before join because the reader only returns once the process's output ends.
  std::lock_guard<std::mutex> lock(writeMu_);
  if (!service_) return;
  service_->process->terminate();
  service_->reader.join();
}

int ServiceClient::servicePid() {
  std::lock_guard<std::mutex> lock(writeMu_);
  if (!service_) return 0;
  {
    std::lock_guard<std::mutex> state(mu_);
    // The reader sets ended under mu_. A process whose output has ended counts as not running and
    // reports 0.
    if (service_->ended) return 0;
  }
  return int(service_->process->pid());
}

Result<void> ServiceClient::ensureService() {
  if (command_.empty()) return fail(unavailableReason_);
  if (service_) {
    bool ended;
    {
      std::lock_guard<std::mutex> lock(mu_);
      ended = service_->ended;
    }
    if (!ended) return {};
    // The service died: reap it and start another.
    service_->process->terminate();
    service_->reader.join();
    service_.reset();
  }
  auto started = gocell::ChildProcess::start(command_);
  if (!started) return fail(started.error());
  auto service = std::make_unique<Service>();
  service->process = std::move(started).value();
  Service* raw = service.get();
  // The thread gets the raw Service, not service_. A later ensureService may replace service_
  // while this reader is still failing the waiters of its own process.
  service->reader = std::thread([this, raw] { readReplies(raw); });
  service_ = std::move(service);
  return {};
}

void ServiceClient::readReplies(Service* service) {
  std::string line;
  while (service->process->readLine(line) != gocell::ChildProcess::Read::End) {
    auto reply = nlohmann::json::parse(line, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) continue;
    auto id = reply.find("id");
    if (id == reply.end() || !id->is_number_integer()) continue;
    std::shared_ptr<Waiter> waiter;
    {
      std::lock_guard<std::mutex> lock(mu_);
      auto found = waiting_.find(id->get<int64_t>());
      if (found == waiting_.end()) continue;  // its caller gave up
      waiter = found->second;
      // A line holding "progress" is an intermediate report and leaves the waiter registered. Only
      // a line without it completes the request and removes it.
      if (!reply.contains("progress")) {
        waiter->reply = std::move(reply);
        waiting_.erase(found);
        replied_.notify_all();
        continue;
      }
    }
    // Progress goes to the caller's callback outside the lock, on this thread.
    if (auto bytes = reply.find("progress"); bytes->is_number_integer() && waiter->onProgress)
      waiter->onProgress(bytes->get<int64_t>());
  }
  // The output ended: the process is gone or broken. Everybody still waiting fails; the
  // next request starts a new process.
  std::string reason = "the PHP host ended: " + gocell::crashReason(service->process->standardError());
  std::lock_guard<std::mutex> lock(mu_);
  service->ended = true;
  // Each caller blocked in request sees its failure text at wake-up. The next request finds ended
  // set and starts a new process.
  for (auto& [id, waiter] : waiting_) waiter->failure = reason;
  waiting_.clear();
  replied_.notify_all();
}

Result<nlohmann::json> ServiceClient::request(nlohmann::json message,
                                              std::optional<std::chrono::milliseconds> timeLimit, Progress onProgress) {
  auto waiter = std::make_shared<Waiter>();
  waiter->onProgress = std::move(onProgress);
  int64_t id;
  {
    std::lock_guard<std::mutex> write(writeMu_);
    if (auto ready = ensureService(); !ready) return fail(ready.error());
    {
      std::lock_guard<std::mutex> lock(mu_);
      // The number is taken and the waiter registered before the write, so a reply that comes back
      // at once already finds its caller.
      id = ++lastId_;
      waiting_.emplace(id, waiter);
    }
    message["id"] = id;
    if (!service_->process->writeAll(gocell::encodeLine(message))) {
      std::lock_guard<std::mutex> lock(mu_);
      waiting_.erase(id);
      return fail("the PHP host does not take requests");
    }
  }
  std::unique_lock<std::mutex> lock(mu_);
  auto answered = [&] { return waiter->reply.has_value() || !waiter->failure.empty(); };
  if (timeLimit) {
    // With a time limit the wait can end with neither reply nor failure set. The check below turns
    // that into a timeout.
    replied_.wait_for(lock, *timeLimit, answered);
  } else {
    replied_.wait(lock, answered);
  }
  // Failure is checked before reply. The reader clears waiting_ when it sets failures, so that
  // case needs no erase here.
  if (!waiter->failure.empty()) return fail(waiter->failure);
  if (!waiter->reply) {
    // Erasing the waiter makes the reader drop a late reply with this number as one whose caller
    // gave up.
    waiting_.erase(id);
    return fail("the PHP host did not answer in time");
  }
  nlohmann::json reply = std::move(*waiter->reply);
  // "fail" is tested before "error", so when both are non-empty strings the "fail" text is
  // returned. Values that are not strings are ignored.
  for (const char* key : {"fail", "error"}) {
    if (auto text = reply.find(key); text != reply.end() && text->is_string() && !text->empty())
      return fail(text->get<std::string>());
  }
  return reply;
}

}  // namespace tovrel::phpcell
