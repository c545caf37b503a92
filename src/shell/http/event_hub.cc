/*
 * Fans server-sent events out to every connected page. publish() formats a message once and
 * appends it, under the lock, to the queue of each registered Stream. Each serve() call owns its
 * Stream on its own stack, waits on the condition variable, and writes its queue to its sink in
 * one batch. close() wakes all the streams and ends them.
 */
#include "shell/http/event_hub.h"

#include <algorithm>

namespace tovrel::shell::http {

std::string EventHub::format(std::string_view name, const nlohmann::json& payload) {
  std::string message = "event: ";
  for (char c : name) {
    // A CR or LF in the name would end the event line early and let the rest read as another
    // field.
    if (c != '\r' && c != '\n') message += c;
  }
  message += "\ndata: ";
  // An indent of -1 gives a single line, as a data field needs. The replace handler turns invalid
  // UTF-8 into U+FFFD instead of throwing.
  message += payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  message += "\n\n";
  return message;
}

void EventHub::publish(std::string_view name, const nlohmann::json& payload) {
  // The message is formatted before taking the lock, so the dump never holds up the streams.
  std::string message = format(name, payload);
  std::lock_guard lock(mutex_);
  for (Stream* stream : streams_) {
    if (stream->overflowed) continue;
    // A message that would push a stream past the limit is not queued. The stream is marked
    // instead, and its serve() then ends.
    if (stream->queuedBytes + message.size() > options_.maxQueuedBytes) {
      stream->overflowed = true;
      continue;
    }
    stream->queuedBytes += message.size();
    stream->queue.push_back(message);
  }
  changed_.notify_all();
}

void EventHub::serve(ByteSink& sink, const std::function<std::vector<std::string>()>& replay) {
  Stream stream;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    streams_.push_back(&stream);
  }
  struct Registration {
    EventHub* hub;
    Stream* stream;
    ~Registration() { hub->unregister(stream); }
  } registration{this, &stream};

  std::string first = ": connected\n\n";
  if (replay) {
    for (const std::string& message : replay()) first += message;
  }
  if (!sink.write(first)) return;

  while (true) {
    std::string batch;
    {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, options_.keepAliveInterval,
                        [&] { return closed_ || stream.overflowed || !stream.queue.empty(); });
      // Messages still queued on an overflowed stream are dropped. The page reconnects and starts
      // afresh.
      if (closed_ || stream.overflowed) return;
      for (const std::string& message : stream.queue) batch += message;
      stream.queue.clear();
      stream.queuedBytes = 0;
    }
    // After an idle interval only a comment goes out. An EventSource ignores it, and it exercises
    // the connection.
    if (batch.empty()) batch = ": keep-alive\n\n";
    if (!sink.write(batch)) return;
  }
}

void EventHub::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

std::size_t EventHub::streamCount() const {
  std::lock_guard lock(mutex_);
  return streams_.size();
}

void EventHub::unregister(Stream* stream) {
  std::lock_guard lock(mutex_);
  streams_.erase(std::remove(streams_.begin(), streams_.end(), stream), streams_.end());
}

}  // namespace tovrel::shell::http
