// The native page views: each document's web-cell page shown in a WebKitWebView of its own,
// placed in the window's overlay above the application's web view, over the page area of the
// side panel. A page view is not related to the application's view, so WebKit runs it in a web
// process of its own: a page script that never returns freezes that page only, and the window,
// its menus and its toasts keep answering.
//
// One view per page the application page asks for (it asks for one per open document, and a new
// one when it restarts a page), made on the first load: a window that never runs a web cell
// starts no extra process. One view per document rather than one shared view: the pages of all
// open documents stay alive while another document is active (as their frames did), and ending
// one page's process (Stop) must not take another document's page with it.
//
// Safety, the same as for the sandboxed frame of serve mode:
// - a page view never gets the secret: its user content manager is its own, with only the page
//   channel (page_message.h), and its messages reach the application page as data only;
// - it cannot load the application's files: the tovrel scheme refuses requests of any view
//   marked as a page view (isPageView);
// - it shows the document it was given and nothing else: every navigation but its own load is
//   refused (a script that sets location.href stays where it is, and a Stop loads it afresh);
//   no new windows, no developer tools unless the window has them;
// - its document is loaded as text with the blank address as base: no origin of its own, no
//   storage, nothing it could reach under the application's address.
//
// Threads: main loop only. The overlay and the application's view must outlive the views.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/gtk/page_message.h"

namespace tovrel::shell::gtk {

struct PageViewOptions {
  bool developerTools = false;
  bool consoleToStdout = false;
};

class PageViews {
 public:
  // Hands a page's message (JSON text) on; the shell gives it to the application page.
  using MessageSink = std::function<void(std::int64_t page, std::string json)>;

  // context: the application view's (the page views share its network side, not its process).
  PageViews(WebKitWebContext* context, GtkOverlay* overlay, WebKitWebView* appView, PageViewOptions options,
            MessageSink sink);
  ~PageViews();
  PageViews(const PageViews&) = delete;
  PageViews& operator=(const PageViews&) = delete;

  // Carries out one op of the application page.
  void handle(const PageOp& op);

  // Whether view is a page view (the scheme handler refuses its requests).
  static bool isPageView(WebKitWebView* view);

  // For tests: the view of a page (null when it has none), and how many views exist.
  WebKitWebView* viewForTests(std::int64_t page) const;
  size_t countForTests() const { return pages_.size(); }

 private:
  struct Page;

  static void onMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer page);
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer page);
  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
  static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer);
  static gboolean onChildPosition(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation, gpointer self);

  Page& pageOf(std::int64_t page);
  void load(Page& page, const std::string& html);
  void post(Page& page, const std::string& json);
  void place(Page& page, const PagePlacement& placement);
  void close(std::int64_t page);
  void createView(Page& page);
  void applyPlacement(Page& page);

  WebKitWebContext* context_;
  GtkOverlay* overlay_;
  WebKitWebView* appView_;
  PageViewOptions options_;
  MessageSink sink_;
  gulong positionHandler_ = 0;
  std::map<std::int64_t, std::unique_ptr<Page>> pages_;
};

}  // namespace tovrel::shell::gtk
