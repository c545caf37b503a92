/*
 * Tests the GTK bridge's message format. parseBridgeMessage admits a JSON message from the page
 * only if its secret string matches exactly and it is either a method call or an openURL request.
 * replyMessage and eventMessage build the JSON that goes back to the page, and receiveScript wraps
 * that JSON in a call to the page's receiver.
 */
#include "shell/gtk/bridge_message.h"

#include <gtest/gtest.h>

namespace tovrel::shell::gtk {
namespace {

// Passed to the parser as the expected secret; the messages below either carry exactly this text
// or deliberately miss it.
constexpr std::string_view kSecret = "c0ffee";

// A call needs an integer id and a string method; args may be left out. An openURL request needs
// an http or https URL (the scheme may be upper case) with a host, and any other op is refused. A
// secret that is missing, empty, a number, a prefix of the expected one or longer than it is
// refused, as is anything that is not a JSON object.
TEST(BridgeMessage, OnlyMessagesWithTheSecretAreTaken) {
  struct Case {
    const char* json;
    bool taken;
  };
  const Case cases[] = {
      {R"({"id": 1, "method": "AppVersion", "args": [], "secret": "c0ffee"})", true},
      {R"({"id": 2, "method": "AppVersion", "secret": "c0ffee"})", true},  // no args: none
      {R"({"id": 1, "method": "AppVersion", "args": []})", false},
      {R"({"id": 1, "method": "AppVersion", "args": [], "secret": ""})", false},
      {R"({"id": 1, "method": "AppVersion", "args": [], "secret": "c0ffe"})", false},
      {R"({"id": 1, "method": "AppVersion", "args": [], "secret": "c0ffef"})", false},
      {R"({"id": 1, "method": "AppVersion", "args": [], "secret": 12})", false},
      {R"({"id": "1", "method": "AppVersion", "secret": "c0ffee"})", false},
      {R"({"id": 1, "method": 5, "secret": "c0ffee"})", false},
      {R"(["c0ffee"])", false},
      {"not json", false},
      {R"({"id": 3, "op": "openURL", "url": "https://example.org/", "secret": "c0ffee"})", true},
      {R"({"id": 3, "op": "openURL", "url": "HTTP://example.org/", "secret": "c0ffee"})", true},
      {R"({"id": 3, "op": "openURL", "url": "https://example.org/"})", false},
      {R"({"id": 3, "op": "openURL", "url": "file:///etc/passwd", "secret": "c0ffee"})", false},
      {R"j({"id": 3, "op": "openURL", "url": "javascript:alert(1)", "secret": "c0ffee"})j", false},
      {R"({"id": 3, "op": "openURL", "url": "https://", "secret": "c0ffee"})", false},
      {R"({"id": 3, "op": "quit", "url": "https://example.org/", "secret": "c0ffee"})", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseBridgeMessage(c.json, kSecret).has_value(), c.taken) << c.json;
  }
  // Here the expected secret is empty as well, and still nothing is admitted, so an unset secret
  // cannot let messages through.
  EXPECT_FALSE(parseBridgeMessage(R"({"id": 1, "method": "AppVersion", "secret": ""})", ""))
      << "an empty secret never matches";
}

TEST(BridgeMessage, CallsKeepTheirIdMethodAndArguments) {
  auto message =
      parseBridgeMessage(R"({"id": 42, "method": "RunSQL", "args": ["s", "select 1"], "secret": "c0ffee"})", kSecret);
  ASSERT_TRUE(message);
  // std::get throws if the message was parsed as another kind than a call, which fails the test.
  const auto& call = std::get<CallMessage>(*message);
  EXPECT_EQ(call.id, 42);
  EXPECT_EQ(call.method, "RunSQL");
  EXPECT_EQ(call.args, nlohmann::json::array({"s", "select 1"}));
}

// resultJson is spliced in as JSON, not as a quoted string. An error answer puts its text under
// "error", and an unknown-method answer still gets a string error even though its text is empty.
TEST(BridgeMessage, RepliesAndEventsReachThePageAsOneStringArgument) {
  app::Answer result;
  result.resultJson = R"({"text":"a\u2028b"})";
  // Both sides are parsed before comparing, so key order and escaping style do not matter.
  EXPECT_EQ(nlohmann::json::parse(replyMessage(7, result)),
            nlohmann::json::parse(R"({"id":7,"result":{"text":"a\u2028b"}})"));
  app::Answer error{app::Answer::Kind::Error, "", "file not found"};
  EXPECT_EQ(nlohmann::json::parse(replyMessage(8, error)),
            nlohmann::json::parse(R"({"id":8,"error":"file not found"})"));
  app::Answer unknown{app::Answer::Kind::UnknownMethod, "", ""};
  EXPECT_TRUE(nlohmann::json::parse(replyMessage(9, unknown))["error"].is_string());

  std::string event = eventMessage("close-requested", nullptr);
  EXPECT_EQ(nlohmann::json::parse(event), nlohmann::json::parse(R"({"event":"close-requested","payload":null})"));

  // The message goes in as a JSON string literal: quotes, backslashes, line separators and
  // "</script>" cannot break out of it.
  std::string script = receiveScript(R"({"x":"\"); alert(1); (\"","y":"</script>)"
                                     "\u2028\"}");
  std::string prefix = "window.__tovrelReceive && window.__tovrelReceive(";
  ASSERT_TRUE(script.starts_with(prefix));
  ASSERT_TRUE(script.ends_with(");"));
  // Cuts off the prefix and the trailing ");" to leave exactly the argument handed to the
  // receiver.
  std::string literal = script.substr(prefix.size(), script.size() - prefix.size() - 2);
  EXPECT_TRUE(nlohmann::json::parse(literal).is_string()) << literal;
  // With every byte below 0x80, the U+2028 in the payload can only appear as an escape, never as a
  // raw line separator.
  for (unsigned char c : literal) EXPECT_LT(c, 0x80) << "only ASCII in the script";
}

}  // namespace
}  // namespace tovrel::shell::gtk
