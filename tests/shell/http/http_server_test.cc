// The HTTP server under hostile and unusual clients: malformed bytes, slow clients, limits,
// keep-alive and pipelining, and stopping.
#include "shell/http/http_server.h"

#include <random>
#include <stdexcept>
#include <thread>

#include "shell/http/test_support.h"

namespace tovrel::shell::http::testing {
namespace {

using ServerTest = ServeShellTest;

// host is a whole header line such as the fixture's host(); extra holds further header lines, each
// already ending in CRLF.
std::string getRequest(const std::string& host, const std::string& path = "/", const std::string& extra = "") {
  return "GET " + path + " HTTP/1.1\r\n" + host + "\r\n" + extra + "\r\n";
}

TEST_F(ServerTest, KeepAliveCarriesSeveralRequestsAlsoPipelined) {
  RawConnection connection(port_);
  ASSERT_TRUE(connection.send(getRequest(host())));
  std::optional<RawResponse> first = connection.readResponse();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  // A 1.1 response that keeps the connection open carries no Connection: close header.
  EXPECT_EQ(first->head.find("Connection: close"), std::string::npos);

  // Two requests in one write; the second asks to close.
  std::string call = R"({"method":"AppVersion","args":[]})";
  // A stray CRLF follows the POST body. The server must skip it and answer the pipelined GET,
  // which asks to close, and then end the connection.
  ASSERT_TRUE(connection.send("POST /api/call HTTP/1.1\r\n" + host() + "\r\n" + bearer() +
                              "\r\nContent-Length: " + std::to_string(call.size()) + "\r\n\r\n" + call + "\r\n" +
                              getRequest(host(), "/", "Connection: close\r\n")));
  std::optional<RawResponse> second = connection.readResponse();
  std::optional<RawResponse> third = connection.readResponse();
  ASSERT_TRUE(second && third);
  EXPECT_EQ(second->body, R"({"result":"0.1.1"})");
  EXPECT_EQ(third->status, 200);
  EXPECT_NE(third->head.find("Connection: close"), std::string::npos);
  EXPECT_TRUE(connection.readUntilClosed());
}

TEST_F(ServerTest, MalformedRequestsGetAnErrorAndTheConnectionCloses) {
  struct Case {
    std::string bytes;
    int status;
  };
  // Each case uses a fresh connection. Every refusal but 403 must close the connection; the 403
  // request is well formed, so closing is not checked for it. The last two cases get 431 for an
  // oversized head, whether or not its end ever arrives.
  const Case cases[] = {
      {"HELLO\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", 403},  // well-formed, but a foreign host
      {"GET / HTTP/3.0\r\n" + host() + "\r\n\r\n", 505},
      {std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), 400},  // a TLS hello
      {"POST /api/call HTTP/1.1\r\n" + host() + "\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 411},
      {"POST /api/call HTTP/1.1\r\n" + host() + "\r\nContent-Length: 268435457\r\n\r\n", 413},
      {"GET / HTTP/1.1\r\n" + host() + "\r\nX-Big: " + std::string(70 * 1024, 'a') + "\r\n\r\n", 431},
      {"GET / HTTP/1.1\r\n" + host() + "\r\nX-Endless: " + std::string(70 * 1024, 'a'), 431},  // no end in sight
  };
  for (const Case& c : cases) {
    RawConnection connection(port_);
    connection.send(c.bytes);
    std::optional<RawResponse> response = connection.readResponse();
    ASSERT_TRUE(response) << c.bytes.substr(0, 30);
    EXPECT_EQ(response->status, c.status) << c.bytes.substr(0, 30);
    if (c.status != 403) {
      EXPECT_TRUE(connection.readUntilClosed()) << c.bytes.substr(0, 30);
    }
  }
  // The server must still answer an ordinary request after all the refusals.
  EXPECT_EQ(get("/").status, 200);
}

TEST_F(ServerTest, ExpectContinueGetsAnInterimAnswerBeforeTheBody) {
  RawConnection connection(port_);
  std::string call = R"({"method":"Add","args":[40,2]})";
  // Only the head is sent at first. The interim 100 Continue must arrive before the body is sent,
  // and it is consumed so that readResponse sees the final answer.
  connection.send("POST /api/call HTTP/1.1\r\n" + host() + "\r\n" + bearer() +
                  "\r\nContent-Length: " + std::to_string(call.size()) + "\r\nExpect: 100-continue\r\n\r\n");
  ASSERT_TRUE(connection.readUntil("HTTP/1.1 100 Continue\r\n\r\n"));
  connection.consume(connection.received().size());
  connection.send(call);
  std::optional<RawResponse> response = connection.readResponse();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, R"({"result":42})");
}

TEST_F(ServerTest, SlowAndIncompleteClientsDoNotBlockOthers) {
  std::vector<std::unique_ptr<RawConnection>> slow;
  // Twenty connections stop partway through the head and one partway through the body. The
  // fixture's own requests must still be answered while some of those connections go on sending
  // single bytes.
  for (int i = 0; i < 20; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port_));
    slow.back()->send("GET / HTTP/1.1\r\n" + host() + "\r\nX-Slow: ");  // never finishes the head
  }
  auto partialBody = std::make_unique<RawConnection>(port_);
  partialBody->send("POST /api/call HTTP/1.1\r\n" + host() + "\r\n" + bearer() + "\r\nContent-Length: 100\r\n\r\n{");
  slow.push_back(std::move(partialBody));

  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(call("AppVersion", nlohmann::json::array()).status, 200);
    slow[static_cast<std::size_t>(i)]->send("a");  // still trickling
  }
  EXPECT_EQ(get("/").status, 200);
}

TEST_F(ServerTest, KeepsServingAfterRandomBytes) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    RawConnection connection(port_);
    std::string garbage;
    std::size_t length = 1 + random() % 3000;
    for (std::size_t i = 0; i < length; ++i) garbage += static_cast<char>(random() % 256);
    // Half the rounds begin with a valid request line and host, so the garbage lands among the
    // headers rather than in the request line. Each connection is waited on for at most two
    // seconds.
    if (round % 2 == 0) garbage = "GET / HTTP/1.1\r\n" + host() + "\r\n" + garbage;
    garbage += "\r\n\r\n";
    connection.send(garbage);
    connection.readUntilClosed(2s);
  }
  EXPECT_EQ(get("/").status, 200);
  EXPECT_EQ(call("Add", {1, 1}).json()["result"], 2);
}

// A bare HttpServer with short timeouts and a small connection limit.
class BareServerTest : public ::testing::Test {
 protected:
  // Both timeouts default to 200 ms to keep the timeout tests short, and the limit of three
  // connections is what ConnectionsBeyondTheLimitGet503 fills. Listening on port 0 lets the system
  // choose a free port, which listen returns.
  void start(HttpServer::Handler handler, std::chrono::milliseconds idleTimeout = 200ms,
             std::chrono::milliseconds headTimeout = 200ms) {
    HttpServer::Options options;
    options.headTimeout = headTimeout;
    options.idleTimeout = idleTimeout;
    options.maxConnections = 3;
    server_ = std::make_unique<HttpServer>(std::move(handler), nullptr, options);
    Result<int> port = server_->listen(0);
    ASSERT_TRUE(port.ok()) << port.error();
    port_ = *port;
    ASSERT_TRUE(server_->startAccepting().ok());
  }
  static Response hello(const Request&) { return textResponse(200, "hello"); }

  std::unique_ptr<HttpServer> server_;
  int port_ = 0;
};

TEST_F(BareServerTest, AHandlerThatThrowsGives500AndTheServerGoesOn) {
  start([](const Request& request) -> Response {
    // The exception must become a 500 for this request only; the request after it is served
    // normally.
    if (request.path == "/throw") throw std::runtime_error("boom");
    return hello(request);
  });
  EXPECT_EQ(httpRequest(port_, "GET", "/throw").status, 500);
  EXPECT_EQ(httpRequest(port_, "GET", "/").body, "hello");
}

TEST_F(BareServerTest, IdleAndStalledConnectionsAreClosed) {
  start(hello);
  RawConnection idle(port_);
  RawConnection stalled(port_);
  stalled.send("GET / HTTP/1.1\r\nHost: a\r\n");
  // The idle connection sends nothing and the stalled one stops partway through its head. The
  // server must close both within the 5 s wait, well past the 200 ms timeouts.
  EXPECT_TRUE(idle.readUntilClosed(5s));
  EXPECT_TRUE(stalled.readUntilClosed(5s));
}

TEST_F(BareServerTest, TheHeadTimeoutCountsFromTheHeadsFirstByte) {
  // With a 60 s idle timeout and a 200 ms head timeout, the 400 ms pause between requests counts
  // as idle time. The head that follows, its CRLF prefix included, must therefore still be served.
  start(hello, 60s, 200ms);
  RawConnection connection(port_);
  connection.send(getRequest("Host: a"));
  ASSERT_TRUE(connection.readResponse());
  std::this_thread::sleep_for(400ms);  // idle for longer than the head timeout
  connection.send("\r\nGET / HTTP/1.1\r\n");
  std::this_thread::sleep_for(20ms);
  connection.send("Host: a\r\n\r\n");
  std::optional<RawResponse> response = connection.readResponse();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, "hello");
}

TEST_F(BareServerTest, ConnectionsBeyondTheLimitGet503) {
  start(hello, 60s, 60s);  // the held connections must not time out during the test
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RawConnection>(port_));
    held.back()->send(getRequest("Host: a"));
    ASSERT_TRUE(held.back()->readResponse());  // accepted and served: its thread now waits
  }
  RawConnection extra(port_);
  // The fourth connection is over the limit of three and must get a 503 without sending anything.
  std::optional<RawResponse> refused = extra.readResponse();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
}

TEST_F(BareServerTest, StopEndsWaitAndClosesIdleConnections) {
  start(hello);
  RawConnection idle(port_);
  idle.send(getRequest("Host: a"));
  ASSERT_TRUE(idle.readResponse());
  // wait runs on another thread and must return once requestStop is called. The idle keep-alive
  // connection must then close within a second, and stop is still called after that.
  std::thread waiter([this] { server_->wait(); });
  server_->requestStop();
  waiter.join();
  EXPECT_TRUE(idle.readUntilClosed(1s));
  server_->stop();
}

}  // namespace
}  // namespace tovrel::shell::http::testing
