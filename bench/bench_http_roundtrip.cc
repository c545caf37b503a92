// Round trip of a trivial call over HTTP with keep-alive: one client calls appVersion
// sequentially for about two seconds against a ServeShell on loopback. Two clients, one after
// the other: a raw socket client (measures the server and the kernel's loopback; the target
// applies to it) and a reused libcurl easy handle (for comparison: libcurl's own work per call
// is about twice the server's). Prints calls per second, the median and the 99th percentile
// in microseconds, and the ratio to the target of 5,000 calls per second.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/binding/service.h"
#include "shell/http/serve_shell.h"
#include "test_support/raw_connection.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kToken = "bench-token";
constexpr std::string_view kBody = R"({"method":"AppVersion","args":[]})";
constexpr std::string_view kExpectedAnswer = R"({"result":"0.1.1"})";

class VersionService final : public tovrel::app::Service {
 public:
  tovrel::app::Answer call(std::string_view method, const nlohmann::json&) override {
    tovrel::app::Answer answer;
    if (method == "AppVersion") {
      answer.resultJson = "\"0.1.1\"";
    } else {
      answer.kind = tovrel::app::Answer::Kind::UnknownMethod;
      answer.error = "unknown method";
    }
    return answer;
  }
};

// One keep-alive connection written and read by hand.
class RawClient {
 public:
  explicit RawClient(int port)
      : connection_(port),
        request_("POST /api/call HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nAuthorization: Bearer " +
                 std::string(kToken) + "\r\nContent-Type: application/json\r\nContent-Length: " +
                 std::to_string(kBody.size()) + "\r\n\r\n" + std::string(kBody)) {}

  bool call() {
    if (!connection_.connected() || !connection_.send(request_)) return false;
    std::optional<tovrel::test_support::RawResponse> answer = connection_.readResponse();
    return answer && answer->status == 200 && answer->body == kExpectedAnswer;
  }

 private:
  tovrel::test_support::RawConnection connection_;
  std::string request_;
};

// One reused libcurl easy handle.
class CurlClient {
 public:
  explicit CurlClient(int port) : url_("http://127.0.0.1:" + std::to_string(port) + "/api/call") {
    curl_ = curl_easy_init();
    headers_ = curl_slist_append(nullptr, ("Authorization: Bearer " + std::string(kToken)).c_str());
    headers_ = curl_slist_append(headers_, "Content-Type: application/json");
    curl_easy_setopt(curl_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, kBody.data());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(kBody.size()));
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CurlClient::collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &answer_);
    curl_easy_setopt(curl_, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  }
  ~CurlClient() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(curl_);
  }

  bool call() {
    answer_.clear();
    long status = 0;
    if (curl_easy_perform(curl_) != CURLE_OK) return false;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    return status == 200 && answer_ == kExpectedAnswer;
  }

  // Whether the last call went over the connection held open from before (keep-alive).
  bool reusedConnection() {
    long opened = 0;
    curl_easy_getinfo(curl_, CURLINFO_NUM_CONNECTS, &opened);
    return opened == 0;
  }

 private:
  static size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
  }

  std::string url_;
  CURL* curl_ = nullptr;
  curl_slist* headers_ = nullptr;
  std::string answer_;
};

struct Figures {
  std::size_t calls = 0;
  double perSecond = 0, medianMicros = 0, p99Micros = 0;
};

// Calls oneCall sequentially for two seconds after a warm-up; nullopt-like (calls 0) on failure.
Figures measure(const std::function<bool()>& oneCall) {
  for (int i = 0; i < 200; ++i) {
    if (!oneCall()) return {};
  }
  std::vector<double> micros;
  micros.reserve(200000);
  auto begin = Clock::now();
  while (Clock::now() - begin < std::chrono::seconds(2)) {
    auto start = Clock::now();
    if (!oneCall()) return {};
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  std::sort(micros.begin(), micros.end());
  Figures figures;
  figures.calls = micros.size();
  figures.perSecond = static_cast<double>(micros.size()) / seconds;
  figures.medianMicros = micros[micros.size() / 2];
  figures.p99Micros = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  return figures;
}

void print(const char* client, const Figures& figures) {
  std::printf("%-22s calls/s %7.0f   median %6.1f us   p99 %7.1f us   (%zu calls)\n", client, figures.perSecond,
              figures.medianMicros, figures.p99Micros, figures.calls);
}

}  // namespace

int main() {
  VersionService service;
  tovrel::shell::http::ServeOptions options;
  options.token = std::string(kToken);
  tovrel::shell::http::ServeShell shell(service, options);
  tovrel::Result<int> port = shell.start();
  if (!port) {
    std::fprintf(stderr, "cannot start the server: %s\n", port.error().c_str());
    return 1;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);

  std::printf("AppVersion over HTTP on loopback, keep-alive, one client, sequential calls for 2 s each\n");
  RawClient raw(*port);
  Figures rawFigures = measure([&] { return raw.call(); });
  CurlClient curl(*port);
  Figures curlFigures = measure([&] { return curl.call(); });
  if (rawFigures.calls == 0 || curlFigures.calls == 0) {
    std::fprintf(stderr, "a call failed\n");
    return 1;
  }
  print("raw socket client", rawFigures);
  print("libcurl (comparison)", curlFigures);
  std::printf("libcurl kept its connection alive: %s\n", curl.reusedConnection() ? "yes" : "no");
  std::printf("calls/s %.0f (target >= 5000 calls/s), ratio %.2f (target >= 1)\n", rawFigures.perSecond,
              rawFigures.perSecond / 5000.0);
  curl_global_cleanup();
  shell.stop();
  return 0;
}
