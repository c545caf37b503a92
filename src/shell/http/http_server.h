// A small HTTP/1.1 server on 127.0.0.1: one thread per connection, keep-alive, strict request
// parsing with limits, and a stop that is safe to request from a signal handler.
//
// Threads: startAccepting() spawns the acceptor thread; each accepted connection gets a thread of its
// own that runs the handler for each of its requests, so requests of different connections run
// concurrently. A stop, once requested, makes the acceptor close the listening socket, run the
// onStopping hook (which must wake whatever a handler may be waiting for), and join every
// connection thread; a connection finishes the request it is handling, answers it with
// "Connection: close" and ends.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "core/result.h"
#include "shell/http/http_request.h"
#include "shell/http/http_response.h"

namespace tovrel::shell::http {

class HttpServer {
 public:
  // Runs on a connection's thread, concurrently with other connections. An exception thrown by
  // the handler becomes a 500 answer.
  using Handler = std::function<Response(const Request&)>;

  struct Options {
    ParseLimits limits;
    std::chrono::milliseconds headTimeout{30'000};   // a request head (once begun) and each body read
    std::chrono::milliseconds idleTimeout{120'000};  // a kept-alive connection without a request
    std::chrono::milliseconds sendTimeout{10'000};   // a send that makes no progress
    std::size_t maxConnections = 256;                // more are answered 503 and closed
  };

  HttpServer(Handler handler, std::function<void()> onStopping, Options options);
  HttpServer(Handler handler, std::function<void()> onStopping)
      : HttpServer(std::move(handler), std::move(onStopping), Options{}) {}
  // Stops the server (see stop()).
  ~HttpServer();

  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens on 127.0.0.1:port (0: a free port); returns the bound port. Connections
  // wait in the backlog until startAccepting(). At most once per server.
  Result<int> listen(int port);

  // Starts the acceptor thread. REQUIRES: listen() succeeded.
  Result<void> startAccepting();

  // Asks the server to stop and returns at once. Async-signal-safe; callable from any thread,
  // also from a handler; later calls do nothing more.
  void requestStop() noexcept;

  bool stopRequested() const noexcept { return stopRequested_.load(); }

  // Blocks until the server has stopped: every connection thread has ended. Returns at once
  // when the server was never started.
  void wait();

  // requestStop() and wait(). REQUIRES: not called from a handler (it would wait for itself).
  void stop();

 private:
  struct Connection {
    std::thread thread;
    std::atomic<bool> finished{false};
  };

  void acceptLoop();
  void acceptOne();
  void reapFinishedConnections();
  void shutDown();
  void serveConnection(int fd);
  enum class ReadResult {
    Complete,  // request holds the next request; buffer keeps the bytes after it
    Ended,     // the peer closed, a timeout expired, the server is stopping, or a read failed
    Refused,   // malformed or outside the limits; the error answer has been sent
  };
  // Reads one request from fd; buffer holds the bytes already received after the last one.
  ReadResult readRequest(int fd, std::string& buffer, Request& request);
  void answerMalformed(int fd, int status, std::string_view reason);

  Handler handler_;
  std::function<void()> onStopping_;
  Options options_;

  // Written once (never drained) by requestStop(): stays readable, so every poll sees it.
  int stopPipe_[2] = {-1, -1};
  std::atomic<bool> stopRequested_{false};
  int listenFd_ = -1;  // set by listen(); owned by the acceptor thread once it runs

  std::list<std::unique_ptr<Connection>> connections_;  // used by the acceptor thread only
  std::thread acceptor_;
  std::mutex acceptorJoinMutex_;  // serialises joining acceptor_

  std::mutex stateMutex_;
  std::condition_variable stateChanged_;
  bool started_ = false;  // GUARDED_BY(stateMutex_)
  bool stopped_ = false;  // GUARDED_BY(stateMutex_)
};

}  // namespace tovrel::shell::http
