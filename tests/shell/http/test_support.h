// Shared by the serve-mode tests: a fake service, an HTTP client on libcurl, a raw socket
// client for bytes no well-behaved client sends, and a fixture running a ServeShell.
#pragma once

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/binding/service.h"
#include "test_support/raw_connection.h"
#include "shell/http/serve_shell.h"

namespace tovrel::shell::http::testing {

using namespace std::chrono_literals;
using test_support::RawConnection;
using test_support::RawResponse;

inline constexpr std::string_view kToken = "test-token-0123456789abcdef";

// Answers a handful of methods the way the Notebook binding would:
//   appVersion () → "0.1.1"          Echo (...) → the argument list
//   add (int, int) → sum, else BadArguments       Fail () → Error "disk on fire"
//   openDialog () → the path of the shell's open dialog
//   anything else → UnknownMethod
class FakeService final : public app::Service {
 public:
  app::Shell* shell = nullptr;  // set once the shell exists

  app::Answer call(std::string_view method, const nlohmann::json& args) override {
    app::Answer answer;
    if (!args.is_array()) return bad(method, "arguments must be a list");
    if (method == "AppVersion") {
      answer.resultJson = "\"0.1.1\"";
    } else if (method == "Echo") {
      answer.resultJson = args.dump();
    } else if (method == "Add") {
      if (args.size() != 2 || !args[0].is_number_integer() || !args[1].is_number_integer()) {
        return bad(method, "argument 1: expected two integers");
      }
      answer.resultJson = std::to_string(args[0].get<long long>() + args[1].get<long long>());
    } else if (method == "Fail") {
      answer.kind = app::Answer::Kind::Error;
      answer.error = "disk on fire";
    } else if (method == "OpenDialog") {
      Result<std::string> path =
          shell->openFileDialog(app::OpenDialogOptions{"Open", {{"Notebooks", "*.tovrel"}}, false});
      answer.resultJson = nlohmann::json(path.ok() ? *path : path.error()).dump();
    } else {
      answer.kind = app::Answer::Kind::UnknownMethod;
      answer.error = "unknown method: " + std::string(method);
    }
    return answer;
  }

 private:
  static app::Answer bad(std::string_view method, std::string_view why) {
    app::Answer answer;
    answer.kind = app::Answer::Kind::BadArguments;
    answer.error = std::string(method) + ": " + std::string(why);
    return answer;
  }
};

struct HttpResult {
  long status = 0;                             // 0: no answer (connection failed)
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  std::string header(const std::string& lowerCaseName) const {
    auto found = headers.find(lowerCaseName);
    return found == headers.end() ? std::string() : found->second;
  }
  nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

// One HTTP exchange with libcurl. The path is sent exactly as given (no dot-segment removal).
inline HttpResult httpRequest(int port, const std::string& method, const std::string& path,
                              const std::vector<std::string>& headers = {},
                              const std::optional<std::string>& body = {}) {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
  HttpResult result;
  CURL* curl = curl_easy_init();
  std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
  curl_slist* headerList = nullptr;
  for (const std::string& header : headers) headerList = curl_slist_append(headerList, header.c_str());
  auto onBody = +[](char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
  };
  auto onHeader = +[](char* data, size_t size, size_t count, void* target) {
    auto* fields = static_cast<std::map<std::string, std::string>*>(target);
    std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) fields->clear();  // a new answer (after 100 Continue)
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ')) value.erase(0, 1);
      while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
      (*fields)[name] = value;
    }
    return size * count;
  };
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (body) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 30000L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  curl_slist_free_all(headerList);
  curl_easy_cleanup(curl);
  return result;
}

// A running ServeShell on a free port with the fake service and the test token.
class ServeShellTest : public ::testing::Test {
 protected:
  virtual ServeOptions options() {
    ServeOptions options;
    options.token = std::string(kToken);
    options.dialogTimeout = 20s;
    return options;
  }

  void SetUp() override {
    shell_ = std::make_unique<ServeShell>(service_, options());
    service_.shell = shell_.get();
    Result<int> started = shell_->start();
    ASSERT_TRUE(started.ok()) << started.error();
    port_ = *started;
  }

  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(port_); }
  std::string bearer() const { return "Authorization: Bearer " + std::string(kToken); }

  HttpResult get(const std::string& path, std::vector<std::string> headers = {}) {
    return httpRequest(port_, "GET", path, headers);
  }
  // POST with the token unless headers say otherwise.
  HttpResult post(const std::string& path, const std::string& body,
                  std::optional<std::vector<std::string>> headers = {}) {
    return httpRequest(port_, "POST", path, headers.value_or(std::vector<std::string>{bearer()}), body);
  }
  HttpResult call(const std::string& method, const nlohmann::json& args) {
    return post("/api/call", nlohmann::json{{"method", method}, {"args", args}}.dump());
  }

  // Opens GET /api/events and waits for the stream to be registered.
  std::unique_ptr<RawConnection> subscribe() {
    auto events = std::make_unique<RawConnection>(port_);
    events->send("GET /api/events?token=" + std::string(kToken) + " HTTP/1.1\r\n" + host() + "\r\n\r\n");
    EXPECT_TRUE(events->readUntil(": connected\n\n")) << events->received();
    return events;
  }

  FakeService service_;
  std::unique_ptr<ServeShell> shell_;
  int port_ = 0;
};

}  // namespace tovrel::shell::http::testing
