// The messages of the native page views (page_views.h): the application page asks the shell to
// load, address, place and close the page of a document, and each page talks back.
//
//   application page → shell, posted to window.webkit.messageHandlers.tovrel with its secret:
//     {"op": "pageLoad", "page": N, "html": TEXT}        load TEXT as page N's document (a fresh page)
//     {"op": "pagePost", "page": N, "message": VALUE}    hand VALUE to page N's bridge
//     {"op": "pagePlace", "page": N, "x": X, "y": Y, "width": W, "height": H, "shown": B}
//                                                        where page N is shown (CSS pixels of the
//                                                        application page), and whether at all
//     {"op": "pageClose", "page": N}                     end page N and its process
//   page N → shell, posted to window.webkit.messageHandlers.tovrelPage in the page view:
//     any value; the shell hands it on as window.__tovrelPageReceive(N, JSON) in the
//     application page, which trusts nothing in it.
//   shell → page N: window.__tovrelPageChannel.receive(JSON), the channel the page view's own
//     user script defines before the page's scripts run (pageChannelScript).
//
// N is a positive integer the application page chooses, one per page it creates.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel::shell::gtk {

// The rectangle of a page in the application page's CSS pixels, and whether it is on screen.
struct PagePlacement {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool shown = false;
};

struct PageOp {
  enum class Kind { Load, Post, Place, Close };
  Kind kind = Kind::Load;
  std::int64_t page = 0;
  // Load: the page document; Post: the message as JSON text.
  std::string text;
  PagePlacement placement;  // Place
};

// Whether a bridge message with this op belongs to the page views ("page..." ops).
bool isPageOp(std::string_view op);

// The page op of a bridge message already checked for its secret; nullopt when it is not a
// well-formed page op (unknown op, page not a positive integer, missing or mistyped fields,
// a placement that is not finite or is negative in size).
std::optional<PageOp> parsePageOp(const nlohmann::json& message);

// The script that hands a page's message (JSON text) to the application page.
std::string pageReceiveScript(std::int64_t page, std::string_view json);

// The script that hands a message (JSON text) to the bridge inside a page view.
std::string pageDeliverScript(std::string_view json);

// The page view's user script: defines window.__tovrelPageChannel (fixed, frozen) with
// post(message), listen(handler) and receive(json), before the page's scripts run.
std::string pageChannelScript(std::string_view handlerName);

}  // namespace tovrel::shell::gtk
