// A plain TCP client of 127.0.0.1 for tests and benchmarks of the HTTP server: hand-written
// requests, bytes no well-behaved client sends, event streams, keep-alive round trips.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel::test_support {

// One answer read off a connection: its status, its head up to and with the blank line, and
// its Content-Length body.
struct RawResponse {
  int status = 0;
  std::string head;
  std::string body;
};

// A plain TCP connection to 127.0.0.1:port for hand-written requests and event streams.
class RawConnection {
 public:
  explicit RawConnection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Each request leaves in one write; no wait for the acknowledgement of the last answer.
    int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  ~RawConnection() {
    if (fd_ >= 0) close(fd_);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }

  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // Reads until the received text contains marker (true) or the time is up or the peer
  // closed (false). received() keeps everything.
  bool readUntil(std::string_view marker, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (received_.find(marker) == std::string::npos) {
      if (!readSome(deadline)) return false;
    }
    return true;
  }

  // Reads until the peer closes the connection (true) or the time is up (false).
  bool readUntilClosed(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      if (!readSome(deadline)) return peerClosed_;
    }
  }

  // Reads one answer (head and Content-Length body) and removes it from received().
  std::optional<RawResponse> readResponse(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    if (!readUntil("\r\n\r\n", timeout)) return std::nullopt;
    std::size_t headEnd = received_.find("\r\n\r\n") + 4;
    RawResponse response;
    response.head = received_.substr(0, headEnd);
    if (response.head.rfind("HTTP/1.1 ", 0) != 0) return std::nullopt;
    response.status = std::stoi(response.head.substr(9, 3));
    std::size_t length = 0;
    std::size_t field = response.head.find("Content-Length: ");
    if (field != std::string::npos) length = std::stoul(response.head.substr(field + 16));
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (received_.size() < headEnd + length) {
      if (!readSome(deadline)) return std::nullopt;
    }
    response.body = received_.substr(headEnd, length);
    received_.erase(0, headEnd + length);
    return response;
  }

  const std::string& received() const { return received_; }
  // Drops the first count received bytes (what a test has looked at).
  void consume(std::size_t count) { received_.erase(0, count); }

 private:
  bool readSome(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watched{fd_, POLLIN, 0};
    if (poll(&watched, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[16384];
    ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) {
      peerClosed_ = true;
      return false;
    }
    received_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
  bool peerClosed_ = false;
  std::string received_;
};

}  // namespace tovrel::test_support
