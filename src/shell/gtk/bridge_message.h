// The messages between the page and the desktop shell (the page's side is
// frontend/src/lib/bridge.ts):
//
//   page → shell, posted to window.webkit.messageHandlers.tovrel:
//     {"id": N, "method": NAME, "args": [...], "secret": S}   call a bound method
//     {"id": N, "op": "openURL", "url": U, "secret": S}       open U in the system browser
//     {"op": "page...", ..., "secret": S}                     a native page view (page_message.h)
//   shell → page, by calling window.__tovrelReceive(JSON) in the top frame:
//     {"id": N, "result": VALUE} | {"id": N, "error": TEXT} | {"event": NAME, "payload": VALUE}
//
// Any frame may post to the handler (page frames of web cells included), so the secret is the
// gate: only the top frame is given it, and a message without the right one is dropped
// without an answer.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/binding/service.h"
#include "shell/gtk/page_message.h"

namespace tovrel::shell::gtk {

struct CallMessage {
  std::int64_t id = 0;
  std::string method;
  nlohmann::json args;  // an array
};

struct OpenUrlMessage {
  std::string url;  // http or https only
};

using BridgeMessage = std::variant<CallMessage, OpenUrlMessage, PageOp>;

// The message of a posted JSON text, when it carries exactly the secret; nullopt for anything
// else (no or a wrong secret, malformed, an address that is not http(s), an unknown op).
std::optional<BridgeMessage> parseBridgeMessage(std::string_view json, std::string_view secret);

// Whether url is an http or https address (case-insensitive scheme, something after it).
bool isBrowserAddress(std::string_view url);

// The reply to a call: {"id": N, "result": ...} or {"id": N, "error": TEXT}. Unknown methods
// and arguments that cannot be decoded answer with their error text, like a failed method.
std::string replyMessage(std::int64_t id, const app::Answer& answer);

// {"event": NAME, "payload": PAYLOAD}.
std::string eventMessage(std::string_view name, const nlohmann::json& payload);

// The script that hands message to the page: window.__tovrelReceive(<message as a string
// literal>), when the page has installed it.
std::string receiveScript(std::string_view message);

// The user script that gives the top frame its secret, before the page's own scripts run, and
// tells it what this shell offers: {secret, pageViews} (pageViews: web-cell pages may be shown
// in native page views, page_views.h).
std::string secretScript(std::string_view secret, bool pageViews = false);

}  // namespace tovrel::shell::gtk
