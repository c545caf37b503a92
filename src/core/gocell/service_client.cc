#include "core/gocell/service_client.h"

#include <utility>

#include "core/gocell/crash_reason.h"
#include "core/gocell/wire.h"

namespace tovrel::gocell {

std::optional<std::string> replyFailure(const nlohmann::json& reply, ReplyError error) {
  if (!reply.is_object()) return std::nullopt;
  if (auto failed = reply.find("fail"); failed != reply.end() && failed->is_string()) return failed->get<std::string>();
  if (error == ReplyError::kAnswer) return std::nullopt;
  // The text must not be empty (a JSON value's own empty() is false for every string).
  if (auto text = reply.find("error"); text != reply.end() && text->is_string()) {
    const auto& errorText = text->get_ref<const std::string&>();
    if (!errorText.empty()) return errorText;
  }
  return std::nullopt;
}

ServiceClient::ServiceClient(std::vector<std::string> command, std::string serviceName, std::string unavailableReason)
    : command_(std::move(command)),
      serviceName_(std::move(serviceName)),
      unavailableReason_(std::move(unavailableReason)) {
  if (command_.empty() && unavailableReason_.empty()) unavailableReason_ = "the Go helper is not available";
}

ServiceClient::~ServiceClient() {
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
  auto started = ChildProcess::start(command_);
  if (!started) return fail(started.error());
  auto service = std::make_unique<Service>();
  service->process = std::move(started).value();
  Service* raw = service.get();
  service->reader = std::thread([this, raw] { readReplies(raw); });
  service_ = std::move(service);
  return {};
}

void ServiceClient::readReplies(Service* service) {
  std::string line;
  while (service->process->readLine(line) != ChildProcess::Read::End) {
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
      if (!reply.contains("progress")) {
        waiter->reply = std::move(reply);
        waiting_.erase(found);
        replied_.notify_all();
        continue;
      }
    }
    // A progress line goes to the caller's callback outside the lock, on this thread.
    if (auto progress = reply.find("progress"); progress->is_number_integer() && waiter->onProgress)
      waiter->onProgress(progress->get<int64_t>());
  }
  // The output ended: the process is gone or broken. Everybody still waiting fails; the
  // next request starts a new process (and reaps this one, under writeMu_, so that no write
  // meets a closed descriptor).
  std::string reason = serviceName_ + " ended: " + crashReason(service->process->standardError());
  std::lock_guard<std::mutex> lock(mu_);
  service->ended = true;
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
      id = ++lastId_;
      waiting_.emplace(id, waiter);
    }
    message["id"] = id;
    if (!service_->process->writeAll(encodeLine(message))) {
      // The process is gone or broken. Its reader may not have seen the end yet: mark the
      // service ended here, so that the next request starts a new process instead of meeting
      // the same closed pipe until the reader catches up.
      std::lock_guard<std::mutex> lock(mu_);
      waiting_.erase(id);
      service_->ended = true;
      return fail(serviceName_ + " does not take requests");
    }
  }
  std::unique_lock<std::mutex> lock(mu_);
  auto answered = [&] { return waiter->reply.has_value() || !waiter->failure.empty(); };
  if (timeLimit) {
    replied_.wait_for(lock, *timeLimit, answered);
  } else {
    replied_.wait(lock, answered);
  }
  if (waiter->reply) return std::move(*waiter->reply);
  if (!waiter->failure.empty()) return fail(waiter->failure);
  waiting_.erase(id);
  return fail(serviceName_ + " did not answer in time");
}

}  // namespace tovrel::gocell
