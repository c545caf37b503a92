// The desktop window: one GTK 3 window holding a WebKitGTK web view that shows the embedded
// front end (tovrel://app/, scheme_files.h) with the service bound to the page
// (bridge_message.h).
//
// Threads: GTK and WebKit are used on the main loop only. Calls from the page run on a thread
// pool; their replies, events and window actions go back to the main loop (runOnMainLoop).
// Every Shell operation may be called from any thread.
//
// Safety: the secret that lets a page call the service is injected by a user script into the
// top frame only, and the top frame may only ever show tovrel://app/ (any other main-frame
// load is refused before it commits, so the script can never hand the secret to another
// page). New windows are refused; http(s) addresses go to the system browser only through the
// page's openURL message. Developer tools are on only when asked for (debug builds).
//
// Web-cell pages may be shown in native page views of their own web process, placed over the
// application's view (page_views.h); the shell announces this to the front end with the secret,
// and the front end then uses them instead of its sandboxed frames. A page that stops answering
// in the application's own process is still noticed by the page watchdog, which offers to
// restart the front end (page_watchdog.h).
//
// Use (main thread):
//   gtk_init(...); GtkShell shell(service, options); shell.show(); shell.run();
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/binding/service.h"
#include "core/result.h"
#include "shell/gtk/file_chooser.h"
#include "shell/gtk/page_views.h"
#include "shell/gtk/page_watchdog.h"
#include "shell/static_files.h"
#include "app/notebook/shell.h"

namespace tovrel::shell::gtk {

struct GtkShellOptions {
  std::string title = "TovrelKit";
  int width = 1400;
  int height = 900;
  int minWidth = 800;
  int minHeight = 500;
  // Where the web view keeps local storage and its caches (empty: WebKit's defaults).
  std::string dataDirectory;
  std::string cacheDirectory;
  // Serve the front end from this directory (development); empty: TOVRELKIT_DEV_ASSETS, else
  // the embedded files.
  std::string developmentAssets;
  bool developerTools = false;
  // Asked on the main loop when the user closes the window: true holds the window open and
  // emits "close-requested" instead. Empty: the window always closes.
  std::function<bool()> closeBlocked;
  // The process's icon name (the desktop entry's Icon).
  std::string iconName = "tovrelkit";
  // When a page that does not answer is noticed (page_watchdog.h).
  PageWatchdogOptions pageWatchdog;
  // Offer native page views for web-cell pages (page_views.h); TOVRELKIT_PAGE_VIEWS=1 or =0
  // overrides it (without them the front end keeps its sandboxed frames).
  bool pageViews = true;
};

class GtkShell final : public app::Shell {
 public:
  // service must outlive the shell. Main thread, after gtk_init.
  GtkShell(app::Service& service, GtkShellOptions options);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  // Creates the window and starts loading the front end. Main thread; once.
  Result<void> show();

  // Runs the main loop until the window is gone (closed, or quit()). Then waits for the calls
  // still running; queued calls are dropped. Main thread.
  void run();

  // Brings the window back when minimised or hidden and gives it focus. Main thread.
  void present();

  // Shell
  void emit(std::string_view name, const nlohmann::json& payload) override;
  Result<std::string> openFileDialog(const app::OpenDialogOptions& options) override;
  Result<std::string> saveFileDialog(const app::SaveDialogOptions& options) override;
  void quit() override;

  // For tests (main thread): the window and its web view; null before show() and once gone.
  GtkWindow* window() const { return window_; }
  WebKitWebView* webView() const { return view_; }
  const std::string& secretForTests() const { return secret_; }
  PageWatchdog* pageWatchdogForTests() const { return watchdog_.get(); }
  // The page views; null until the front end first asks for one.
  PageViews* pageViewsForTests() const { return pageViews_.get(); }

 private:
  static void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
  static void onDestroy(GtkWidget*, gpointer self);
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static void onTitle(GObject*, GParamSpec*, gpointer self);

  void handleMessage(const std::string& json);
  void deliver(std::string message);              // main loop
  void deliverScript(const std::string& script);  // main loop
  void handlePageOp(const PageOp& op);            // main loop

  app::Service& service_;
  GtkShellOptions options_;
  StaticFiles files_;
  std::string secret_;
  FileChoosers choosers_;
  GThreadPool* pool_ = nullptr;
  // Main loop only.
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkOverlay* overlay_ = nullptr;  // the window's child: the view, and the page views above it
  WebKitUserContentManager* contentManager_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::unique_ptr<PageWatchdog> watchdog_;  // lives while the view does
  std::unique_ptr<PageViews> pageViews_;    // made on the first page op; lives while the view does
  std::atomic<bool> quitting_{false};
  // Closures queued for the main loop hold this and find null once the shell is gone.
  std::shared_ptr<GtkShell*> alive_;
};

}  // namespace tovrel::shell::gtk
