// GET /api/events: emitted events reach every connected page; the stream's life cycle.
#include <thread>

#include "shell/http/test_support.h"

namespace tovrel::shell::http::testing {
namespace {

// Fixture that shortens the keep-alive interval to 50ms, so an idle stream sends its keep-alive
// comment within the test's read wait instead of after the default interval.
class EventsTest : public ServeShellTest {
 protected:
  ServeOptions options() override {
    ServeOptions options = ServeShellTest::options();
    options.eventKeepAlive = 50ms;
    return options;
  }
};

// The data line of the first event called name in text, or nullopt.
std::optional<std::string> dataOf(const std::string& text, const std::string& name) {
  // The pattern includes the data prefix, so a match is found only where the data line directly
  // follows the event line.
  std::size_t event = text.find("event: " + name + "\ndata: ");
  if (event == std::string::npos) return std::nullopt;
  // 14 is the length of "event: " plus "\ndata: ", seven characters each; for "php-progress" (12
  // characters) the data starts 26 characters after the match.
  std::size_t start = event + name.size() + 14;
  // An event ends at a blank line, so an event that has only partly arrived gives nullopt rather
  // than a cut-off payload.
  std::size_t end = text.find("\n\n", start);
  if (end == std::string::npos) return std::nullopt;
  return text.substr(start, end - start);
}

TEST_F(EventsTest, AnEmittedEventReachesEveryPageWithItsPayload) {
  auto first = subscribe();
  auto second = subscribe();
  // The payload holds a newline and a non-ASCII character; parsing the received data back and
  // comparing shows both survive the stream.
  nlohmann::json payload = {{"n", 262144}, {"text", "line\nbreak ä"}};
  shell_->emit("php-progress", payload);
  shell_->emit("open-requests", nullptr);
  for (RawConnection* page : {first.get(), second.get()}) {
    // Waiting for the later event is enough, because events arrive in emit order and php-progress
    // must then already be in the received text.
    ASSERT_TRUE(page->readUntil("event: open-requests\ndata: null\n\n")) << page->received();
    std::optional<std::string> data = dataOf(page->received(), "php-progress");
    ASSERT_TRUE(data) << page->received();
    EXPECT_EQ(nlohmann::json::parse(*data), payload);
    EXPECT_LT(page->received().find("event: php-progress"), page->received().find("event: open-requests"))
        << "events arrive in the order they were emitted";
  }
}

TEST_F(EventsTest, IdleStreamsGetKeepAliveComments) {
  auto page = subscribe();
  EXPECT_TRUE(page->readUntil(": keep-alive\n\n"));
}

TEST_F(EventsTest, ADisconnectedPageIsDropped) {
  auto page = subscribe();
  auto staying = subscribe();
  // Both streams count at once, because subscribe returns only after the ": connected" comment.
  EXPECT_EQ(shell_->eventStreamCount(), 2u);
  page.reset();  // the page goes away
  // The server notices the closed socket on its own; poll every 10ms for at most 10s.
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (shell_->eventStreamCount() != 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(shell_->eventStreamCount(), 1u);
  // After a page is dropped, emitting must still reach the page that stayed.
  shell_->emit("close-requested", nullptr);
  EXPECT_TRUE(staying->readUntil("event: close-requested\ndata: null\n\n"));
}

TEST_F(EventsTest, QuitEndsRunAndClosesTheStreams) {
  auto page = subscribe();
  // Quit may come before run has started on the runner thread, and run must still return for the
  // join to finish.
  std::thread runner([this] { shell_->run(); });
  shell_->quit();
  runner.join();
  EXPECT_TRUE(page->readUntilClosed());
  // Status 0 means curl got no answer at all.
  EXPECT_EQ(get("/").status, 0) << "nobody listens any more";
}

TEST_F(EventsTest, QuitFromInsideAServiceCallStillAnswersThatCall) {
  // A service whose call asks the shell to quit while that very request is being handled.
  struct QuittingService final : app::Service {
    ServeShell* shell = nullptr;
    app::Answer call(std::string_view, const nlohmann::json&) override {
      shell->quit();
      return app::Answer{};
    }
  } quitting;
  // Own options rather than the fixture's, with the test token so that bearer() matches.
  ServeOptions options;
  options.token = std::string(kToken);
  ServeShell shell(quitting, options);
  quitting.shell = &shell;
  Result<int> port = shell.start();
  ASSERT_TRUE(port.ok());
  HttpResult result = httpRequest(*port, "POST", "/api/call", {"Host: 127.0.0.1:" + std::to_string(*port), bearer()},
                                  std::string(R"({"method": "ConfirmClose"})"));
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.json(), (nlohmann::json{{"result", nullptr}}));
  // The answer closes its connection because the shell is quitting.
  EXPECT_EQ(result.header("connection"), "close");
  // Run comes after the quit request and returns instead of blocking.
  shell.run();  // returns: the call asked to quit
}

TEST_F(EventsTest, RequestStopEndsRunFromAnotherThread) {
  // The stop request may arrive before or after run starts; either way run must return.
  std::thread stopper([this] { shell_->requestStop(); });
  shell_->run();
  stopper.join();
  // Calling stop after run has ended must have no further effect.
  shell_->stop();  // idempotent
}

}  // namespace
}  // namespace tovrel::shell::http::testing
