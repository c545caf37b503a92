// File dialogs in serve mode: the page shows its own file chooser. A dialog becomes the event
// "dialog-request" to every page; the calling thread waits until one page answers through
// POST /api/dialog, the time limit passes, or the server stops. The protocol is described in
// serve_shell.h.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/http/event_hub.h"

namespace tovrel::shell::http {

class DialogBroker {
 public:
  DialogBroker(EventHub& events, std::chrono::milliseconds timeout) : events_(events), timeout_(timeout) {}

  // Publishes "dialog-request" with the fields of request plus a fresh "id", blocks until the
  // dialog ends, then publishes "dialog-done" {"id"}. Returns the chosen path; the empty path
  // when the page cancelled, nobody answered within the time limit, or close() was called.
  // Any thread; dialogs of different threads are independent.
  std::string ask(nlohmann::json request);

  // Delivers a page's answer (the empty path for a cancelled dialog) to the waiting dialog.
  // False when no dialog with this id is waiting (unknown, already answered or ended).
  bool answer(std::uint64_t id, std::string path);

  // The "dialog-request" messages of the dialogs still waiting, formatted as events, for a page
  // that connects while they wait.
  std::vector<std::string> pendingRequestMessages() const;

  // Cancels every waiting dialog and every later one at once. Any thread.
  void close();

 private:
  struct Pending {
    nlohmann::json request;  // the event's payload, with "id"
    bool answered = false;
    std::string path;
  };

  EventHub& events_;
  const std::chrono::milliseconds timeout_;
  mutable std::mutex mutex_;                   // never held while publishing (the hub has its own lock)
  std::condition_variable changed_;            // an answer arrived, or closed_ was set
  std::map<std::uint64_t, Pending*> pending_;  // GUARDED_BY(mutex_); owned by the waiting ask()
  std::uint64_t nextId_ = 1;                   // GUARDED_BY(mutex_)
  bool closed_ = false;                        // GUARDED_BY(mutex_)
};

}  // namespace tovrel::shell::http
