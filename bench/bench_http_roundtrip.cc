// Round trip of a trivial call over HTTP with keep-alive: one client (one reused libcurl easy
// handle) calls AppVersion sequentially for about two seconds against a ServeShell on loopback.
// Prints calls per second, the median and the 99th percentile in microseconds, and the ratio
// to the target of 5,000 calls per second.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/service.h"
#include "shell/http/serve_shell.h"

namespace {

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

size_t collect(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

int main() {
  using Clock = std::chrono::steady_clock;
  VersionService service;
  tovrel::shell::http::ServeOptions options;
  options.token = "bench-token";
  tovrel::shell::http::ServeShell shell(service, options);
  tovrel::Result<int> port = shell.start();
  if (!port) {
    std::fprintf(stderr, "cannot start the server: %s\n", port.error().c_str());
    return 1;
  }

  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* curl = curl_easy_init();
  std::string url = "http://127.0.0.1:" + std::to_string(*port) + "/api/call";
  std::string body = R"({"method":"AppVersion","args":[]})";
  std::string answer;
  curl_slist* headers = curl_slist_append(nullptr, "Authorization: Bearer bench-token");
  headers = curl_slist_append(headers, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);

  auto oneCall = [&]() -> bool {
    answer.clear();
    long status = 0;
    if (curl_easy_perform(curl) != CURLE_OK) return false;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status == 200 && answer == R"({"result":"0.1.1"})";
  };

  for (int i = 0; i < 200; ++i) {  // warm up: connection, caches
    if (!oneCall()) {
      std::fprintf(stderr, "the call failed: %s\n", answer.c_str());
      return 1;
    }
  }
  long connections = 0;
  std::vector<double> micros;
  micros.reserve(100000);
  auto begin = Clock::now();
  while (Clock::now() - begin < std::chrono::seconds(2)) {
    auto start = Clock::now();
    if (!oneCall()) {
      std::fprintf(stderr, "the call failed: %s\n", answer.c_str());
      return 1;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connections);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  curl_global_cleanup();

  std::sort(micros.begin(), micros.end());
  double perSecond = static_cast<double>(micros.size()) / seconds;
  double median = micros[micros.size() / 2];
  double p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  std::printf("AppVersion over HTTP, keep-alive, one client: %zu calls in %.2f s\n", micros.size(), seconds);
  std::printf("calls/s %.0f (target >= 5000 calls/s)\n", perSecond);
  std::printf("median %.1f us, p99 %.1f us, new connections during the run %ld\n", median, p99, connections);
  std::printf("ratio %.2f (target >= 1)\n", perSecond / 5000.0);
  shell.stop();
  return 0;
}
