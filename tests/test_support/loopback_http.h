// A small HTTP server on 127.0.0.1 for tests that stand in for a network service (the
// ES-module CDN, the npm registry): fixed answers by path and query, a count of the requests
// by path and query. One connection at a time, each answered and closed
// ("Connection: close"), which is all the clients under test need.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tovrel::test_support {

class LoopbackHttp {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::string location;  // sent as Location when not empty (a redirect)
  };

  LoopbackHttp() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 256) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ::close(listener_);
      listener_ = -1;
      return;
    }
    port_ = ntohs(address.sin_port);
    server_ = std::thread([this] { serve(); });
  }
  ~LoopbackHttp() {
    stopping_ = true;
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    if (server_.joinable()) server_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  LoopbackHttp(const LoopbackHttp&) = delete;
  LoopbackHttp& operator=(const LoopbackHttp&) = delete;

  // "http://127.0.0.1:PORT"; empty when the server could not start.
  std::string base() const { return port_ ? "http://127.0.0.1:" + std::to_string(port_) : std::string(); }

  // Answers requests for the path and query exactly (others get 404).
  void answer(const std::string& pathAndQuery, Reply reply) {
    std::lock_guard<std::mutex> lock(mu_);
    replies_[pathAndQuery] = std::move(reply);
  }

  int requests(const std::string& pathAndQuery) {
    std::lock_guard<std::mutex> lock(mu_);
    auto found = counts_.find(pathAndQuery);
    return found == counts_.end() ? 0 : found->second;
  }

 private:
  void serve() {
    while (!stopping_) {
      int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) {
        if (stopping_) return;
        continue;
      }
      handle(connection);
      ::close(connection);
    }
  }

  void handle(int connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::read(connection, buffer, sizeof buffer);
      if (n <= 0) return;
      request.append(buffer, size_t(n));
    }
    // "GET /path?query HTTP/1.1"
    size_t start = request.find(' ') + 1;
    std::string target = request.substr(start, request.find(' ', start) - start);
    Reply reply{404, "not found", ""};
    {
      std::lock_guard<std::mutex> lock(mu_);
      ++counts_[target];
      if (auto found = replies_.find(target); found != replies_.end()) reply = found->second;
    }
    std::string response =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
        "\r\nContent-Type: application/javascript\r\nContent-Length: " + std::to_string(reply.body.size()) +
        "\r\nConnection: close\r\n";
    if (!reply.location.empty()) response += "Location: " + reply.location + "\r\n";
    response += "\r\n" + reply.body;
    for (size_t sent = 0; sent < response.size();) {
      ssize_t n = ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += size_t(n);
    }
  }

  static std::string reason(int status) {
    switch (status) {
      case 200: return "OK";
      case 302: return "Found";
      case 404: return "Not Found";
      default: return "Status";
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread server_;
  std::mutex mu_;
  std::map<std::string, Reply> replies_;  // GUARDED_BY(mu_)
  std::map<std::string, int> counts_;     // GUARDED_BY(mu_)
};

}  // namespace tovrel::test_support
