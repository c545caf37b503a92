#include "core/gocell/tools_client.h"

#include <utility>

#include "core/gocell/crash_reason.h"
#include "core/gocell/wire.h"

namespace tovrel::gocell {

ToolsClient::ToolsClient(std::vector<std::string> command, std::string unavailableReason)
    : command_(std::move(command)), unavailableReason_(std::move(unavailableReason)) {
  if (command_.empty() && unavailableReason_.empty()) unavailableReason_ = "the Go helper is not available";
}

ToolsClient::~ToolsClient() {
  std::lock_guard<std::mutex> lock(writeMu_);
  if (!service_) return;
  service_->process->terminate();
  service_->reader.join();
}

int ToolsClient::servicePid() {
  std::lock_guard<std::mutex> lock(writeMu_);
  if (!service_) return 0;
  {
    std::lock_guard<std::mutex> state(mu_);
    if (service_->ended) return 0;
  }
  return int(service_->process->pid());
}

Result<void> ToolsClient::ensureService() {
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

void ToolsClient::readReplies(Service* service) {
  std::string line;
  while (service->process->readLine(line) != ChildProcess::Read::End) {
    auto reply = nlohmann::json::parse(line, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) continue;
    auto id = reply.find("id");
    if (id == reply.end() || !id->is_number_integer()) continue;
    std::lock_guard<std::mutex> lock(mu_);
    auto waiter = waiting_.find(id->get<int64_t>());
    if (waiter == waiting_.end()) continue;  // its caller gave up
    waiter->second->reply = std::move(reply);
    waiting_.erase(waiter);
    replied_.notify_all();
  }
  // The output ended: the process is gone or broken. Everybody still waiting fails; the
  // next request starts a new process (and reaps this one, under writeMu_, so that no write
  // meets a closed descriptor).
  std::string reason = "the Go tools service ended: " + crashReason(service->process->standardError());
  std::lock_guard<std::mutex> lock(mu_);
  service->ended = true;
  for (auto& [id, waiter] : waiting_) waiter->failure = reason;
  waiting_.clear();
  replied_.notify_all();
}

Result<nlohmann::json> ToolsClient::request(nlohmann::json message, std::chrono::milliseconds timeLimit) {
  auto deadline = std::chrono::steady_clock::now() + timeLimit;
  auto waiter = std::make_shared<Waiter>();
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
      // The reader fails the waiter when it sees the end; until then say why here.
      std::lock_guard<std::mutex> lock(mu_);
      waiting_.erase(id);
      return fail("the Go tools service does not take requests");
    }
  }
  std::unique_lock<std::mutex> lock(mu_);
  replied_.wait_until(lock, deadline, [&] { return waiter->reply.has_value() || !waiter->failure.empty(); });
  if (waiter->reply) return std::move(*waiter->reply);
  if (!waiter->failure.empty()) return fail(waiter->failure);
  waiting_.erase(id);
  return fail("the Go tools service did not answer in time");
}

Result<std::vector<Diag>> ToolsClient::check(const std::vector<Source>& sources, std::chrono::milliseconds timeLimit) {
  nlohmann::json message{{"op", "check"}, {"sources", sources}};
  auto reply = request(std::move(message), timeLimit);
  if (!reply) return fail(reply.error());
  const nlohmann::json& json = reply.value();
  if (auto failed = json.find("fail"); failed != json.end() && failed->is_string())
    return fail(failed->get<std::string>());
  std::vector<Diag> diags;
  if (auto found = json.find("diags"); found != json.end() && found->is_array())
    for (const auto& diag : *found) diags.push_back(diagFromJson(diag));
  return diags;
}

Formatted ToolsClient::format(const std::string& code, std::chrono::milliseconds timeLimit) {
  auto reply = request(nlohmann::json{{"op", "format"}, {"code", code}}, timeLimit);
  if (!reply) return Formatted{code, reply.error()};
  const nlohmann::json& json = reply.value();
  if (auto failed = json.find("fail"); failed != json.end() && failed->is_string())
    return Formatted{code, failed->get<std::string>()};
  auto text = [&](const char* key) {
    auto found = json.find(key);
    return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  std::string error = text("error");
  if (!error.empty()) return Formatted{code, error};
  return Formatted{text("code"), ""};
}

}  // namespace tovrel::gocell
