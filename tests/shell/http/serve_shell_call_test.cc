// POST /api/call: how answers of the service become HTTP answers.
#include <atomic>
#include <thread>

#include "shell/http/test_support.h"

namespace tovrel::shell::http::testing {
namespace {

using CallTest = ServeShellTest;

// A result and a failure reported by the service both give 200; an unknown method gives 404 and
// bad arguments give 400. Failure texts go in an error field.
TEST_F(CallTest, AnswersMapToStatusAndBody) {
  struct Case {
    std::string method;
    nlohmann::json args;
    long status;
    nlohmann::json body;
  };
  const Case cases[] = {
      {"AppVersion", nlohmann::json::array(), 200, {{"result", "0.1.1"}}},
      {"Add", {2, 3}, 200, {{"result", 5}}},
      {"Echo", {"ä€😀", nullptr, {{"a", {1, 2.5, true}}}}, 200, {{"result", {"ä€😀", nullptr, {{"a", {1, 2.5, true}}}}}}},
      {"Fail", nlohmann::json::array(), 200, {{"error", "disk on fire"}}},
      {"NoSuchMethod", nlohmann::json::array(), 404, {{"error", "unknown method: NoSuchMethod"}}},
      {"Add", {"2", 3}, 400, {{"error", "Add: argument 1: expected two integers"}}},
      {"Add", {1, 2, 3}, 400, {{"error", "Add: argument 1: expected two integers"}}},
  };
  for (const Case& c : cases) {
    HttpResult result = call(c.method, c.args);
    EXPECT_EQ(result.status, c.status) << c.method << " " << c.args;
    EXPECT_EQ(result.json(), c.body) << c.method << " " << result.body;
  }
}

TEST_F(CallTest, ArgumentsThatAreNotAListReachTheServiceAsBadArguments) {
  // An object given as args is passed on and rejected by the service itself, so the error text
  // starts with the method name.
  HttpResult result = post("/api/call", R"({"method": "Echo", "args": {"a": 1}})");
  EXPECT_EQ(result.status, 400);
  EXPECT_EQ(result.json(), (nlohmann::json{{"error", "Echo: arguments must be a list"}}));
}

TEST_F(CallTest, LeftOutArgumentsMeanNone) {
  // A missing args key reaches the service as an empty list.
  HttpResult result = post("/api/call", R"({"method": "Echo"})");
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.json(), (nlohmann::json{{"result", nlohmann::json::array()}}));
}

TEST_F(CallTest, MalformedBodiesAre400WithAnErrorText) {
  // Each body fails in a different way: it is empty, not JSON, not an object, has a missing or
  // non-string method, is truncated, is invalid UTF-8, or is nested too deeply. All must answer
  // 400 with a string error.
  const std::string bodies[] = {
      "",
      "not json",
      "[\"AppVersion\"]",
      "{}",
      R"({"method": 5, "args": []})",
      R"({"args": []})",
      R"({"method": "AppVersion", "args": [)",
      "\xff\xfe{}",
      std::string(100000, '['),
  };
  for (const std::string& body : bodies) {
    HttpResult result = post("/api/call", body);
    EXPECT_EQ(result.status, 400) << body.substr(0, 40);
    EXPECT_TRUE(result.json()["error"].is_string()) << result.body;
  }
}

TEST_F(CallTest, DeeplyNestedBodiesAreRefusedWithoutHarm) {
  auto nested = [](std::size_t depth) {
    // args is depth nested empty arrays, and the enclosing object adds one more level.
    return R"({"method": "Echo", "args": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  // 200000 levels must be refused with the nesting message. Because the limit of 256 counts the
  // body object, 255 arrays still pass, and the server must go on answering afterwards.
  HttpResult deep = post("/api/call", nested(200000));
  EXPECT_EQ(deep.status, 400);
  EXPECT_NE(deep.json()["error"].get<std::string>().find("nested at most 256 levels"), std::string::npos);
  HttpResult fine = post("/api/call", nested(255));  // with the body object: 256 levels
  EXPECT_EQ(fine.status, 200);
  EXPECT_EQ(call("AppVersion", nlohmann::json::array()).status, 200);
}

TEST_F(CallTest, LargeArgumentsRoundTrip) {
  std::string text((1 << 20) + 1000, 'x');  // above 1 MiB: curl sends "Expect: 100-continue"
  text[12345] = 'y';
  HttpResult result = call("Echo", {text});
  ASSERT_EQ(result.status, 200);
  EXPECT_EQ(result.json()["result"][0], text);
}

// Eight threads make 40 calls each with distinct arguments; any answer that is not the sum of its
// own arguments counts as wrong.
TEST_F(CallTest, ConcurrentCallsEachGetTheirOwnAnswer) {
  constexpr int kThreads = 8, kCallsPerThread = 40;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCallsPerThread; ++i) {
        HttpResult result = call("Add", {t, i});
        if (result.status != 200 || result.json() != nlohmann::json{{"result", t + i}}) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace tovrel::shell::http::testing
