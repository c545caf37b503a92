/*
 * Decodes the JSON text a page posts and builds the texts the shell sends back. parseBridgeMessage
 * checks the secret before anything else, then picks a page op, an openURL request or a call by
 * which keys the object carries. Replies and events are encoded as ASCII-only JSON, and
 * receiveScript wraps them into a call of the page's receiver.
 */
#include "shell/gtk/bridge_message.h"

#include "shell/access_token.h"

namespace tovrel::shell::gtk {
namespace {

// JSON text that is also a safe JavaScript expression: every non-ASCII character escaped, so
// U+2028 and U+2029 cannot end a line inside a string literal, and invalid UTF-8 replaced.
std::string encode(const nlohmann::json& value) {
  return value.dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace);
}

bool hasSecret(const nlohmann::json& message, std::string_view secret) {
  auto presented = message.find("secret");
  // An empty expected secret refuses every message, so even a message whose "secret" is the empty
  // string never passes.
  if (presented == message.end() || !presented->is_string() || secret.empty()) return false;
  return tokensEqual(presented->get_ref<const std::string&>(), secret);
}

}  // namespace

bool isBrowserAddress(std::string_view url) {
  auto startsWithFolded = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  return startsWithFolded("http://") || startsWithFolded("https://");
}

std::optional<BridgeMessage> parseBridgeMessage(std::string_view json, std::string_view secret) {
  // With exceptions off, malformed text becomes a discarded value instead of a throw, and the
  // is_object test below rejects it.
  nlohmann::json message = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object() || !hasSecret(message, secret)) return std::nullopt;
  auto op = message.find("op");
  if (op != message.end() && op->is_string() && isPageOp(op->get_ref<const std::string&>())) {
    std::optional<PageOp> page = parsePageOp(message);
    if (!page) return std::nullopt;
    return std::move(*page);
  }
  // An "op" that is not a page op must be "openURL" with a string url; any other op, even a
  // non-string one, drops the message rather than being read as a call.
  if (op != message.end()) {
    auto url = message.find("url");
    if (*op != "openURL" || url == message.end() || !url->is_string()) return std::nullopt;
    std::string address = url->get<std::string>();
    if (!isBrowserAddress(address)) return std::nullopt;
    return OpenUrlMessage{std::move(address)};
  }
  auto id = message.find("id");
  auto method = message.find("method");
  if (id == message.end() || !id->is_number_integer() || method == message.end() || !method->is_string()) {
    return std::nullopt;
  }
  CallMessage call;
  call.id = id->get<std::int64_t>();
  call.method = method->get<std::string>();
  auto args = message.find("args");
  // Missing args become an empty array; args that are present are passed on whatever their JSON
  // type.
  call.args = args == message.end() ? nlohmann::json::array() : *args;
  return call;
}

std::string replyMessage(std::int64_t id, const app::Answer& answer) {
  if (answer.kind == app::Answer::Kind::Result) {
    // resultJson is JSON already: spliced in as it is (receiveScript escapes the whole text).
    return "{\"id\":" + std::to_string(id) + ",\"result\":" + (answer.resultJson.empty() ? "null" : answer.resultJson) +
           "}";
  }
  std::string error = answer.error;
  if (error.empty()) error = answer.kind == app::Answer::Kind::UnknownMethod ? "unknown method" : "bad arguments";
  return encode({{"id", id}, {"error", error}});
}

std::string eventMessage(std::string_view name, const nlohmann::json& payload) {
  return encode({{"event", name}, {"payload", payload}});
}

std::string receiveScript(std::string_view message) {
  // The whole message is encoded once more as a JSON string, so the receiver gets one string
  // literal to parse, not an object literal.
  return "window.__tovrelReceive && window.__tovrelReceive(" + encode(std::string(message)) + ");";
}

std::string secretScript(std::string_view secret, bool pageViews) {
  return "Object.defineProperty(window, '__tovrelDesktop', {value: Object.freeze({secret: " +
         encode(std::string(secret)) + ", pageViews: " + (pageViews ? "true" : "false") +
         "}), writable: false, configurable: false});";
}

}  // namespace tovrel::shell::gtk
