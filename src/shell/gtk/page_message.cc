/*
 * Turns the application page's bridge messages into checked PageOp values and builds the script
 * strings that carry messages between the application page and its page views. parsePageOp needs
 * an object with a string op and a positive integer page, then the fields of that op; any failure
 * gives nullopt. Every text spliced into a script passes through encode, so it lands there as a
 * JSON literal.
 */
#include "shell/gtk/page_message.h"

#include <cmath>

namespace tovrel::shell::gtk {
namespace {

// JSON text that is also a safe JavaScript expression (see bridge_message.cc): every non-ASCII
// character escaped, invalid UTF-8 replaced.
std::string encode(const nlohmann::json& value) {
  // With replace, invalid UTF-8 becomes U+FFFD instead of dump throwing; -1 gives compact output
  // without indentation.
  return value.dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace);
}

// Integers pass as doubles ({"x": 3} gives 3.0); NaN, infinities and non-numbers give nullopt.
std::optional<double> finiteNumber(const nlohmann::json& message, const char* key) {
  auto found = message.find(key);
  if (found == message.end() || !found->is_number()) return std::nullopt;
  double value = found->get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

// A prefix test only: "pageFoo" counts here, and parsePageOp then returns nullopt for it.
bool isPageOp(std::string_view op) { return op.starts_with("page"); }

std::optional<PageOp> parsePageOp(const nlohmann::json& message) {
  if (!message.is_object()) return std::nullopt;
  auto op = message.find("op");
  auto page = message.find("page");
  if (op == message.end() || !op->is_string() || page == message.end() || !page->is_number_integer()) {
    return std::nullopt;
  }
  PageOp result;
  result.page = page->get<std::int64_t>();
  // is_number_integer has already refused 2.5; here 0 and negative ids are refused.
  if (result.page <= 0) return std::nullopt;
  const std::string& name = op->get_ref<const std::string&>();
  if (name == "pageLoad") {
    auto html = message.find("html");
    if (html == message.end() || !html->is_string()) return std::nullopt;
    result.kind = PageOp::Kind::Load;
    result.text = html->get<std::string>();
    return result;
  }
  if (name == "pagePost") {
    auto value = message.find("message");
    // Any value, even null, is accepted; only a missing key is refused.
    if (value == message.end()) return std::nullopt;
    result.kind = PageOp::Kind::Post;
    result.text = encode(*value);
    return result;
  }
  if (name == "pagePlace") {
    auto x = finiteNumber(message, "x");
    auto y = finiteNumber(message, "y");
    auto width = finiteNumber(message, "width");
    auto height = finiteNumber(message, "height");
    auto shown = message.find("shown");
    // A zero width or height passes here; the page view is then hidden because it is under one
    // pixel.
    if (!x || !y || !width || !height || *width < 0 || *height < 0 || shown == message.end() || !shown->is_boolean()) {
      return std::nullopt;
    }
    result.kind = PageOp::Kind::Place;
    result.placement = {*x, *y, *width, *height, shown->get<bool>()};
    return result;
  }
  if (name == "pageClose") {
    result.kind = PageOp::Kind::Close;
    return result;
  }
  return std::nullopt;
}

std::string pageReceiveScript(std::int64_t page, std::string_view json) {
  // The JSON is encoded again as a string literal, so the receiver gets JSON text ("{\"a\":1}"),
  // not a parsed object.
  return "window.__tovrelPageReceive && window.__tovrelPageReceive(" + std::to_string(page) + ", " +
         encode(std::string(json)) + ");";
}

std::string pageDeliverScript(std::string_view json) {
  return "window.__tovrelPageChannel && window.__tovrelPageChannel.receive(" + encode(std::string(json)) + ");";
}

std::string pageChannelScript(std::string_view handlerName) {
  // The listener is kept in the closure, not as an event listener: the page's bridge is
  // installed by the page document itself, and nothing here depends on the window's listeners.
  return "(() => {\n"
         "  const handler = window.webkit.messageHandlers[" +
         encode(std::string(handlerName)) +
         "];\n"
         "  let listener = null;\n"
         "  const channel = Object.freeze({\n"
         "    post(message) { handler.postMessage(message); },\n"
         "    listen(handle) { listener = handle; },\n"
         "    receive(json) { if (listener) listener(JSON.parse(json)); },\n"
         "  });\n"
         "  Object.defineProperty(window, '__tovrelPageChannel', {value: channel, writable: false, configurable: "
         "false});\n"
         "})();";
}

}  // namespace tovrel::shell::gtk
