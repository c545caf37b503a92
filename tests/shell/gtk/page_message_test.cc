/*
 * Checks how page operations sent over the desktop bridge are parsed and how the scripts that
 * carry page messages behave. parsePageOp is fed a table of JSON texts to pin down which shapes
 * count as a page op. parseBridgeMessage is checked to apply the same secret gate to page ops that
 * it applies to calls. The scripts from pageReceiveScript, pageDeliverScript and pageChannelScript
 * are run in a bare JavaScriptCore context, where the handlers they call are stubbed out.
 */
#include "shell/gtk/page_message.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include "shell/gtk/bridge_message.h"

namespace tovrel::shell::gtk {
namespace {

// The table sets the rules: page must be a positive whole number, pageLoad needs a string html,
// pagePost needs a message key (null counts), pagePlace needs numbers, a non-negative width and a
// boolean shown, and unknown op names are refused.
TEST(PageMessage, OnlyWellFormedPageOpsAreTaken) {
  struct Case {
    const char* json;
    bool taken;
  };
  const Case cases[] = {
      {R"({"op": "pageLoad", "page": 1, "html": "<p>x</p>"})", true},
      {R"({"op": "pageLoad", "page": 1})", false},
      {R"({"op": "pageLoad", "page": 1, "html": 5})", false},
      {R"({"op": "pageLoad", "page": 0, "html": ""})", false},
      {R"({"op": "pageLoad", "page": -3, "html": ""})", false},
      {R"({"op": "pageLoad", "page": "1", "html": ""})", false},
      {R"({"op": "pageLoad", "page": 1.5, "html": ""})", false},
      {R"({"op": "pagePost", "page": 2, "message": {"type": "exec"}})", true},
      {R"({"op": "pagePost", "page": 2, "message": null})", true},
      {R"({"op": "pagePost", "page": 2})", false},
      {R"({"op": "pagePlace", "page": 3, "x": 1, "y": 2, "width": 30, "height": 40, "shown": true})", true},
      {R"({"op": "pagePlace", "page": 3, "x": 1, "y": 2, "width": -30, "height": 40, "shown": true})", false},
      {R"({"op": "pagePlace", "page": 3, "x": 1, "y": 2, "width": 30, "height": 40})", false},
      {R"({"op": "pagePlace", "page": 3, "x": "1", "y": 2, "width": 30, "height": 40, "shown": true})", false},
      {R"({"op": "pagePlace", "page": 3, "x": 1, "y": 2, "width": 30, "height": 40, "shown": 1})", false},
      {R"({"op": "pageClose", "page": 4})", true},
      {R"({"op": "pageOpen", "page": 4})", false},
  };
  for (const Case& c : cases) {
    // Streaming the JSON text names the failing case in the test output.
    EXPECT_EQ(parsePageOp(nlohmann::json::parse(c.json)).has_value(), c.taken) << c.json;
  }
}

TEST(PageMessage, PageOpsPassTheSecretGateLikeCalls) {
  const char* op = R"({"op": "pageClose", "page": 4, "secret": "c0ffee"})";
  auto message = parseBridgeMessage(op, "c0ffee");
  ASSERT_TRUE(message);
  EXPECT_EQ(std::get<PageOp>(*message).kind, PageOp::Kind::Close);
  // A missing secret, a wrong secret and a malformed op each give an empty result, even when the
  // secret is right.
  EXPECT_FALSE(parseBridgeMessage(R"({"op": "pageClose", "page": 4})", "c0ffee"));
  EXPECT_FALSE(parseBridgeMessage(R"({"op": "pageClose", "page": 4, "secret": "guess"})", "c0ffee"));
  EXPECT_FALSE(parseBridgeMessage(R"({"op": "pageLoad", "page": 4, "secret": "c0ffee"})", "c0ffee"));

  auto place = parseBridgeMessage(
      R"({"op": "pagePlace", "page": 3, "x": 1.5, "y": 2, "width": 30, "height": 40, "shown": true, "secret": "c0ffee"})",
      "c0ffee");
  ASSERT_TRUE(place);
  const PagePlacement& where = std::get<PageOp>(*place).placement;
  // An x of 1.5 comes back as 1.5, so placement numbers are not rounded to integers.
  EXPECT_EQ((std::vector<double>{where.x, where.y, where.width, where.height}), (std::vector<double>{1.5, 2, 30, 40}));
  EXPECT_TRUE(where.shown);
}

// Runs script in a bare JavaScript context where `setup` ran first; the value of `result` as JSON.
std::string runScript(const std::string& setup, const std::string& script, const char* result) {
  // Each evaluation's returned value is unreffed at once, so only the result's value is held past
  // its line.
  JSCContext* context = jsc_context_new();
  g_object_unref(jsc_context_evaluate(context, setup.c_str(), -1));
  g_object_unref(jsc_context_evaluate(context, script.c_str(), -1));
  JSCValue* value = jsc_context_evaluate(context, result, -1);
  gchar* json = jsc_value_to_json(value, 0);
  // jsc_value_to_json can give null, which becomes an empty string so the caller gets a value it
  // can compare.
  std::string text = json ? json : "";
  g_free(json);
  g_object_unref(value);
  g_object_unref(context);
  return text;
}

TEST(PageMessage, ScriptsHandOverTheMessageAsOneStringWhateverItHolds) {
  // Texts that would end a string literal, a call or a line if they were spliced in as they are.
  const std::string hostile[] = {
      R"({"a": "\"); globalThis.escaped = true; (\""})",
      "{\"a\": \"\xe2\x80\xa8\xe2\x80\xa9\"}",
      R"({"a": "</script><script>globalThis.escaped = true</script>"})",
      R"({"a": "\\"})",
  };
  for (const std::string& json : hostile) {
    std::string received = runScript(
        "var window = globalThis; window.__tovrelPageReceive = (page, json) => { globalThis.got = [page, json]; };",
        pageReceiveScript(12, json), "JSON.stringify([globalThis.got, globalThis.escaped === undefined])");
    // The result is JSON.stringify's string encoded again as JSON, so it takes two parses. The
    // first gives the string and the second gives the array, for example [[12, json], true]: the
    // receiver got page 12 and the exact text, and escaped was never set.
    EXPECT_EQ(nlohmann::json::parse(nlohmann::json::parse(received).get<std::string>()),
              nlohmann::json::array({nlohmann::json::array({12, json}), true}))
        << json;

    // The same check for pageDeliverScript, whose receiver takes only the JSON text.
    std::string delivered = runScript(
        "var window = globalThis; window.__tovrelPageChannel = {receive: (json) => { globalThis.got = json; }};",
        pageDeliverScript(json), "JSON.stringify([globalThis.got, globalThis.escaped === undefined])");
    EXPECT_EQ(nlohmann::json::parse(nlohmann::json::parse(delivered).get<std::string>()),
              nlohmann::json::array({json, true}))
        << json;
  }
  // Without a receiver (a page not yet loaded), the scripts do nothing and throw nothing.
  EXPECT_EQ(
      runScript("var window = globalThis;", pageReceiveScript(1, "{}") + " globalThis.ok = true;", "globalThis.ok"),
      "true");
}

TEST(PageMessage, TheChannelIsFixedAndCarriesParsedMessages) {
  // The stub handler is named tovrelPage to match the name passed to pageChannelScript, so post
  // lands in posted.
  std::string setup =
      "var posted = []; var window = globalThis;"
      "window.webkit = {messageHandlers: {tovrelPage: {postMessage: (m) => posted.push(m)}}};";
  std::string use =
      "var heard = []; __tovrelPageChannel.listen((m) => heard.push(m));"
      "__tovrelPageChannel.post({type: 'ready'});"
      "__tovrelPageChannel.receive('{\"type\": \"exec\", \"id\": \"c1\"}');"
      "try { window.__tovrelPageChannel = null; } catch (e) {}"
      "try { __tovrelPageChannel.receive = null; } catch (e) {}";
  // posted holds the ready object, and heard holds the exec object parsed from the string that
  // receive was given. receive is still a function after both attempts to overwrite it.
  EXPECT_EQ(runScript(setup, pageChannelScript("tovrelPage") + use,
                      "JSON.stringify([posted, heard, typeof __tovrelPageChannel.receive])"),
            R"("[[{\"type\":\"ready\"}],[{\"type\":\"exec\",\"id\":\"c1\"}],\"function\"]")");
}

}  // namespace
}  // namespace tovrel::shell::gtk
