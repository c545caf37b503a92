/*
 * Turns a file dialog into a published event and blocks the asking thread until a page answers,
 * the timeout passes or close() runs. Each ask() keeps its Pending on its own stack and registers
 * a pointer to it under a fresh id. answer() fills that Pending in under the mutex and wakes the
 * waiters.
 */
#include "shell/http/dialog_broker.h"

namespace tovrel::shell::http {

std::string DialogBroker::ask(nlohmann::json request) {
  Pending pending;
  std::uint64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    // After close(), a dialog ends at once with the empty path and publishes nothing.
    if (closed_) return {};
    id = nextId_++;
    request["id"] = id;
    pending.request = std::move(request);
    pending_[id] = &pending;
  }
  // pending.request is not written again, so reading it here without the lock is safe.
  events_.publish("dialog-request", pending.request);

  std::string path;
  {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout_, [&] { return pending.answered || closed_; });
    // The entry is erased before pending leaves scope, so answer() can never reach a Pending that
    // is gone.
    pending_.erase(id);
    if (pending.answered) path = std::move(pending.path);
  }
  events_.publish("dialog-done", nlohmann::json{{"id", id}});
  return path;
}

bool DialogBroker::answer(std::uint64_t id, std::string path) {
  std::lock_guard lock(mutex_);
  auto found = pending_.find(id);
  if (found == pending_.end() || found->second->answered) return false;
  found->second->answered = true;
  found->second->path = std::move(path);
  changed_.notify_all();
  return true;
}

std::vector<std::string> DialogBroker::pendingRequestMessages() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> messages;
  for (const auto& [id, pending] : pending_) {
    if (!pending->answered) messages.push_back(EventHub::format("dialog-request", pending->request));
  }
  return messages;
}

void DialogBroker::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

}  // namespace tovrel::shell::http
