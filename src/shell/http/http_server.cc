/*
 * Runs the loopback HTTP server. listen binds the socket, and startAccepting spawns acceptLoop,
 * which polls the listening socket together with the stop pipe and gives each accepted socket a
 * thread running serveConnection. That thread loops through readRequest, the handler and
 * serializeHead until the peer closes, a request is refused or keep-alive ends. requestStop only
 * writes one byte to the pipe. The acceptor sees it and runs shutDown, which closes the listener,
 * runs onStopping, joins every connection thread and sets stopped_, waking wait().
 */
#include "shell/http/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "core/system_error.h"
#include "shell/http/socket_io.h"

namespace tovrel::shell::http {
namespace {

// Memory reserved up front for a body: the declared length, but no more than this before
// the bytes actually arrive.
constexpr std::size_t kMaxBodyReservation = 16u << 20;

}  // namespace

HttpServer::HttpServer(Handler handler, std::function<void()> onStopping, Options options)
    : handler_(std::move(handler)), onStopping_(std::move(onStopping)), options_(options) {
  // On failure both ends stay -1, so construction itself never fails; listen() reports the missing
  // pipe instead.
  if (pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) stopPipe_[0] = stopPipe_[1] = -1;
}

HttpServer::~HttpServer() {
  stop();
  // shutDown closes and resets listenFd_, so this close only happens when the acceptor never ran.
  if (listenFd_ >= 0) close(listenFd_);  // listened but never accepted
  if (stopPipe_[0] >= 0) close(stopPipe_[0]);
  if (stopPipe_[1] >= 0) close(stopPipe_[1]);
}

Result<int> HttpServer::listen(int port) {
  if (stopPipe_[0] < 0) return fail("cannot create the server's stop pipe");
  if (listenFd_ >= 0) return fail("the server is already listening");
  if (port < 0 || port > 65535) return fail("port out of range: " + std::to_string(port));

  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return systemError("cannot create a socket", errno);
  int on = 1;
  // SO_REUSEADDR lets a restarted server bind a port whose old connections still linger in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    // The message is built before close(), which could overwrite errno.
    std::string error = systemError("cannot listen on 127.0.0.1:" + std::to_string(port), errno).text;
    close(fd);
    return fail(error);
  }
  // With port 0 the kernel picks a free port; getsockname reads back the real one, so the caller
  // never gets 0.
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::string error = systemError("cannot read the listening port", errno).text;
    close(fd);
    return fail(error);
  }
  listenFd_ = fd;
  return static_cast<int>(ntohs(address.sin_port));
}

Result<void> HttpServer::startAccepting() {
  std::lock_guard lock(stateMutex_);
  if (listenFd_ < 0) return fail("the server is not listening");
  if (started_) return fail("the server was already started");
  try {
    acceptor_ = std::thread([this] { acceptLoop(); });
  } catch (const std::exception& error) {
    return fail(std::string("cannot start the acceptor thread: ") + error.what());
  }
  started_ = true;
  return {};
}

void HttpServer::requestStop() noexcept {
  // exchange lets only the first call write, so the pipe ever holds one byte and the write cannot
  // block on a full pipe.
  if (stopRequested_.exchange(true)) return;
  // errno is saved and restored because this may run in a signal handler that interrupted code
  // about to read errno.
  int savedErrno = errno;
  char byte = 1;
  if (stopPipe_[1] >= 0 && write(stopPipe_[1], &byte, 1) < 0) {
    // Nothing to do: the pipe is empty and ours, so this cannot fail in practice.
  }
  errno = savedErrno;
}

void HttpServer::wait() {
  std::unique_lock lock(stateMutex_);
  // started_ and stopped_ change under stateMutex_ and are followed by notify_all, so the
  // predicate cannot miss a change.
  stateChanged_.wait(lock, [this] { return !started_ || stopped_; });
}

void HttpServer::stop() {
  requestStop();
  wait();
  // stop may run from the destructor and another thread at once; the mutex keeps two threads from
  // joining acceptor_ together, which std::thread does not allow.
  std::lock_guard lock(acceptorJoinMutex_);
  if (acceptor_.joinable()) acceptor_.join();
}

void HttpServer::acceptLoop() {
  while (true) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      // Any poll failure other than EINTR also ends the loop and shuts the server down.
      break;
    }
    // The stop byte is never drained, so after a stop every poll returns at once; testing it
    // before the listener means a stop wins over pending connections.
    if (fds[1].revents != 0) break;
    if (fds[0].revents != 0) acceptOne();
  }
  shutDown();
}

void HttpServer::acceptOne() {
  int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
      // Out of descriptors: back off briefly instead of spinning on the pending connection.
      pollfd stop{stopPipe_[0], POLLIN, 0};
      // Polling the stop pipe with a 100 ms timeout sleeps without delaying a stop. Other accept
      // failures simply return to poll.
      poll(&stop, 1, 100);
    }
    return;
  }
  // connections_ is touched only on this thread; reaping first makes the limit count only live
  // connections.
  reapFinishedConnections();
  if (connections_.size() >= options_.maxConnections) {
    Response busy = textResponse(503, "too many connections\n");
    std::string head = serializeHead(busy, busy.body.size(), false);
    // Non-blocking sends keep a slow peer from stalling the acceptor; the 503 is sent on a
    // best-effort basis before the close.
    send(fd, head.data(), head.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    send(fd, busy.body.data(), busy.body.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    close(fd);
    return;
  }
  configureConnection(fd, options_.sendTimeout);
  auto connection = std::make_unique<Connection>();
  // The record's address stays valid after the unique_ptr moves into connections_, because the
  // list keeps it until its thread is joined.
  Connection* record = connection.get();
  try {
    connection->thread = std::thread([this, fd, record] {
      serveConnection(fd);
      // finished is set only after serveConnection returns, so a reaped thread has no work left
      // when it is joined.
      record->finished.store(true);
    });
  } catch (const std::exception&) {
    // If no thread can be started, the socket is closed without an answer and the record is
    // dropped.
    close(fd);
    return;
  }
  connections_.push_back(std::move(connection));
}

void HttpServer::reapFinishedConnections() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if ((*it)->finished.load()) {
      (*it)->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

void HttpServer::shutDown() {
  close(listenFd_);
  listenFd_ = -1;
  if (onStopping_) onStopping_();
  // onStopping_ has already run, so handlers waiting on what it wakes can return; each join waits
  // for that connection's current request to end.
  for (auto& connection : connections_) connection->thread.join();
  connections_.clear();
  std::lock_guard lock(stateMutex_);
  stopped_ = true;
  stateChanged_.notify_all();
}

void HttpServer::answerMalformed(int fd, int status, std::string_view reason) {
  Response response = textResponse(status, std::string(reason) + "\n");
  // Always sent with "Connection: close", since a refused request ends the connection.
  sendAll(fd, serializeHead(response, response.body.size(), false), response.body);
}

HttpServer::ReadResult HttpServer::readRequest(int fd, std::string& buffer, Request& request) {
  // The head. The idle timeout applies while nothing of it has arrived, the head timeout from
  // its first byte on.
  std::size_t searched = 0;
  auto headDeadline = std::chrono::steady_clock::now() + options_.headTimeout;
  bool headStarted = false;
  std::optional<std::size_t> headEnd;
  while (true) {
    std::size_t blankLines = 0;  // empty lines between requests are ignored
    // Skips CRLF pairs before a head, e.g. "\r\n\r\nGET /..." loses 4 bytes; searched is reset
    // because the remaining bytes moved to the front.
    while (buffer.size() >= blankLines + 2 && buffer[blankLines] == '\r' && buffer[blankLines + 1] == '\n') {
      blankLines += 2;
    }
    if (blankLines > 0) {
      buffer.erase(0, blankLines);
      searched = 0;
    }
    if (!headStarted && !buffer.empty()) {
      headStarted = true;
      // The head timeout starts at the first byte, so a head has headTimeout in total, however
      // many reads it takes.
      headDeadline = std::chrono::steady_clock::now() + options_.headTimeout;
    }
    headEnd = findHeadEnd(buffer, searched);
    if (headEnd) break;
    // Checked only when no head end was found, so bytes of a body already read after a complete
    // head never trigger this 431.
    if (buffer.size() > options_.limits.maxHeadBytes) {
      answerMalformed(fd, 431, "request header fields too large");
      return ReadResult::Refused;
    }
    // The next findHeadEnd call skips the bytes already searched.
    searched = buffer.size();
    std::chrono::milliseconds timeout = options_.idleTimeout;
    if (headStarted) {
      // Time left until the head deadline, e.g. a 30000 ms limit with 12000 ms already spent gives
      // 18000 ms.
      timeout = std::chrono::duration_cast<std::chrono::milliseconds>(headDeadline - std::chrono::steady_clock::now());
    }
    // Any outcome but Data ends the connection without an answer.
    if (readSome(fd, stopPipe_[0], buffer, timeout) != ReadOutcome::Data) return ReadResult::Ended;
  }

  if (auto error = parseRequestHead(std::string_view(buffer).substr(0, *headEnd), options_.limits, request)) {
    answerMalformed(fd, error->status, error->reason);
    return ReadResult::Refused;
  }
  // The head leaves the buffer only after it parsed; what stays is the body's start and possibly
  // the next request.
  buffer.erase(0, *headEnd);

  // The body: exactly Content-Length bytes; what follows belongs to the next request.
  if (request.expectsContinue && buffer.size() < request.contentLength) {
    if (!sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return ReadResult::Ended;
  }
  // The reservation is capped so a large declared length allocates little before bytes arrive: 200
  // MiB declared reserves 16 MiB.
  if (buffer.size() < request.contentLength) buffer.reserve(std::min(request.contentLength, kMaxBodyReservation));
  while (buffer.size() < request.contentLength) {
    std::size_t wanted = request.contentLength - buffer.size();
    // Each body read gets a fresh headTimeout, and wanted passes the number of bytes still
    // missing.
    if (readSome(fd, stopPipe_[0], buffer, options_.headTimeout, wanted) != ReadOutcome::Data) {
      return ReadResult::Ended;
    }
  }
  if (buffer.size() == request.contentLength) {
    // When the buffer is exactly the body it is moved, not copied; clear() then gives the
    // moved-from string a known empty state.
    request.body = std::move(buffer);
    buffer.clear();
  } else {
    // Otherwise the body is copied out, e.g. a 10-byte body with 25 bytes buffered leaves 15 bytes
    // of the next request.
    request.body.assign(buffer, 0, request.contentLength);
    buffer.erase(0, request.contentLength);
  }
  return ReadResult::Complete;
}

// A sink over the connection's socket, for streamed answers.
class SocketSink final : public ByteSink {
 public:
  explicit SocketSink(int fd) : fd_(fd) {}
  // sendAll's false becomes the sink's signal to stop writing.
  bool write(std::string_view bytes) override { return sendAll(fd_, bytes); }

 private:
  int fd_;
};

void HttpServer::serveConnection(int fd) {
  std::string buffer;
  // Decides between a plain close and closeAfterDraining when the peer may still have unread bytes
  // in flight.
  bool unreadInput = false;
  while (true) {
    Request request;
    ReadResult read = readRequest(fd, buffer, request);
    if (read != ReadResult::Complete) {
      // A refused request may leave input unread; an ended one does not.
      unreadInput = read == ReadResult::Refused;
      break;
    }

    Response response;
    try {
      response = handler_(request);
    } catch (...) {
      // Catching every exception type keeps one failing handler from ending the connection thread;
      // the client gets a 500.
      response = textResponse(500, "internal error\n");
    }
    // Keep-alive ends when the peer did not ask for it, when a stop was requested (so the
    // connection ends after this answer), or when the answer streams.
    bool keepAlive = request.keepAlive && !stopRequested() && !response.stream;
    std::string head = serializeHead(response, response.body.size(), keepAlive);
    if (response.stream) {
      SocketSink sink(fd);
      // The stream runs only if its head went out; either way the loop ends, since a streamed body
      // ends with the connection.
      if (sink.write(head)) {
        try {
          response.stream(sink);
        } catch (...) {
          // The stream ends; the peer sees the connection close.
        }
      }
      break;
    }
    // A HEAD answer carries the head, including the body's Content-Length, but not the body.
    bool headOnly = request.method == "HEAD";
    if (!sendAll(fd, head, headOnly ? std::string_view() : std::string_view(response.body))) break;
    if (!keepAlive) {
      // Bytes read past this request are never served, so the socket is drained instead of closed
      // at once.
      unreadInput = !buffer.empty();
      break;
    }
  }
  if (unreadInput) {
    closeAfterDraining(fd);
  } else {
    close(fd);
  }
}

}  // namespace tovrel::shell::http
