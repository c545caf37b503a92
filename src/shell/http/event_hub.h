// Server-sent events: every emitted event goes to every connected page.
//
// Each page holds one streamed answer of GET /api/events; serve() runs on that connection's
// thread and writes what publish() queued for it. publish() never blocks on a page: a page
// that falls more than maxQueuedBytes behind is dropped (its stream ends; the browser's
// EventSource reconnects by itself).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/http/http_response.h"

namespace tovrel::shell::http {

class EventHub {
 public:
  struct Options {
    std::chrono::milliseconds keepAliveInterval{15'000};  // a comment line on an idle stream
    std::size_t maxQueuedBytes = 64u << 20;
  };

  explicit EventHub(Options options) : options_(options) {}

  // "event: NAME\ndata: PAYLOAD\n\n" with PAYLOAD the compact JSON of payload ("null" for
  // none). Line breaks in name are dropped; invalid UTF-8 in payload becomes U+FFFD.
  static std::string format(std::string_view name, const nlohmann::json& payload);

  // Queues the event for every connected page. Any thread; never blocks on a page.
  void publish(std::string_view name, const nlohmann::json& payload);

  // Serves one page until its connection fails, it falls too far behind, or close() is
  // called. First writes the comment ": connected" (from then on every publish() reaches the
  // page), then the messages that replay() returns (called once the page is registered, so an
  // event is never lost between the two; it may then arrive twice), then published events as
  // they come, with a keep-alive comment after each idle interval.
  // Runs on the page's connection thread.
  void serve(ByteSink& sink, const std::function<std::vector<std::string>()>& replay);

  // Ends every stream now and any later serve() at once. Any thread.
  void close();

  // The number of pages being served (for tests and diagnostics).
  std::size_t streamCount() const;

 private:
  struct Stream {
    std::deque<std::string> queue;
    std::size_t queuedBytes = 0;
    bool overflowed = false;
  };

  void unregister(Stream* stream);

  const Options options_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;  // a stream's queue grew, or closed_ was set
  std::vector<Stream*> streams_;     // GUARDED_BY(mutex_)
  bool closed_ = false;              // GUARDED_BY(mutex_)
};

}  // namespace tovrel::shell::http
