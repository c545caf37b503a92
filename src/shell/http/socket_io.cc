/*
 * Implements the blocking socket helpers that HttpServer's connection threads use. readSome waits
 * on the connection and the stop pipe together, so a stop request ends a wait even while no bytes
 * arrive. sendAll hands both parts to sendmsg, so a header and a body can go out in one call.
 * closeAfterDraining and configureConnection rely only on kernel timeouts and a fixed one-second
 * drain.
 */
#include "shell/http/socket_io.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tovrel::shell::http {

ReadOutcome readSome(int fd, int stopFd, std::string& buffer, std::chrono::milliseconds timeout, std::size_t maxBytes) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // The time left is worked out again on each pass, so retries after EINTR or a wakeup with no
    // input never stretch the wait past the first deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return ReadOutcome::TimedOut;
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    int ready = poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return ReadOutcome::Failed;
    }
    if (ready == 0) return ReadOutcome::TimedOut;
    // The stop pipe is checked before the connection, so a stop wins even when bytes are waiting
    // to be read.
    if (fds[1].revents != 0) return ReadOutcome::Stopping;
    if (fds[0].revents == 0) continue;

    char chunk[64 * 1024];
    // The receive size is the smaller of maxBytes and the 64 KiB stack chunk, so the buffer grows
    // by no more than the caller allows.
    ssize_t received = recv(fd, chunk, std::min(maxBytes, sizeof chunk), 0);
    if (received > 0) {
      buffer.append(chunk, static_cast<std::size_t>(received));
      return ReadOutcome::Data;
    }
    if (received == 0) return ReadOutcome::Closed;
    if (errno == EINTR || errno == EAGAIN) continue;
    return ReadOutcome::Failed;
  }
}

bool sendAll(int fd, std::string_view first, std::string_view second) {
  iovec parts[2] = {{const_cast<char*>(first.data()), first.size()}, {const_cast<char*>(second.data()), second.size()}};
  iovec* next = parts;
  // With second empty only one part is passed; an empty first part is skipped by the check below.
  std::size_t count = second.empty() ? 1 : 2;
  while (count > 0) {
    if (next->iov_len == 0) {
      ++next;
      --count;
      continue;
    }
    msghdr message{};
    message.msg_iov = next;
    message.msg_iovlen = count;
    ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;  // EAGAIN here means the send timeout expired
    }
    auto done = static_cast<std::size_t>(sent);
    // Whole parts that were sent are skipped. For example, with parts of 10 and 20 bytes and sent
    // = 15, the first part is consumed and done = 5 is left for the second part.
    while (count > 0 && done >= next->iov_len) {
      done -= next->iov_len;
      ++next;
      --count;
    }
    if (count > 0) {
      // The partly sent part is advanced in place; in the example above it now starts 5 bytes in,
      // with 15 bytes left.
      next->iov_base = static_cast<char*>(next->iov_base) + done;
      next->iov_len -= done;
    }
  }
  return true;
}

void closeAfterDraining(int fd) {
  shutdown(fd, SHUT_WR);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  char discard[16 * 1024];
  std::size_t drained = 0;
  // The drain stops after 4 MiB or one second, whichever comes first, so a peer that keeps sending
  // cannot hold the thread.
  while (drained < (4u << 20)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd watched{fd, POLLIN, 0};
    int ready = poll(&watched, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t received = recv(fd, discard, sizeof discard, 0);
    if (received < 0 && errno == EINTR) continue;
    if (received <= 0) break;
    drained += static_cast<std::size_t>(received);
  }
  close(fd);
}

void configureConnection(int fd, std::chrono::milliseconds sendTimeout) {
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  timeval timeout{};
  // Splits milliseconds into a timeval: 2500 ms becomes 2 s and 500000 µs.
  timeout.tv_sec = static_cast<time_t>(sendTimeout.count() / 1000);
  timeout.tv_usec = static_cast<suseconds_t>((sendTimeout.count() % 1000) * 1000);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

}  // namespace tovrel::shell::http
