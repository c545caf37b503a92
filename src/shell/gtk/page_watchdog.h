// The way out of a frozen application page on the desktop. WebKitGTK runs the sandboxed page
// frames of web cells in the application page's own web process, so a cell script that never
// returns (`while (true) {}`) stops the whole window from answering: the front end's Stop
// cannot even be clicked. The watchdog notices, asks the user in a native dialog, and on
// consent ends the web process and loads the front end again, which restores every document
// from the crash backup. The front end writes the backup two seconds after the last change and
// at once before each cell runs, so typing is lost only when the freeze does not start with a
// cell (a timer or handler left by an earlier run), and then at most its last two seconds; the
// dialog says so.
//
// Noticing: once the front end has loaded, the watchdog evaluates a trivial script in the page
// every probe interval; a probe left unanswered for `patience` (or WebKit reporting the web
// process unresponsive) brings up the question. A probe that is answered while the question
// is up closes it again (the page was only busy). "Wait" asks again after twice the time the
// page was last given (twice the patience, then four times, ..., at most a minute), so a long
// computation that the user chose to wait for is not interrupted every few seconds.
//
// Threads: main loop only. The view and the window must outlive the watchdog.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace tovrel::shell::gtk {

// The window stands frozen for between `patienceMs` and `patienceMs` plus two probe intervals
// before the question comes (the probe goes out at the first tick after the freeze, the question
// at the first tick after the patience ran out): 3 to 4 s with these values. A page that is only
// busy for longer than the patience (a long computation in a cell) gets the question too; it
// closes by itself as soon as the page answers, and "Wait" dismisses it, so a shorter patience
// costs at most a passing question while it shortens every real freeze.
struct PageWatchdogOptions {
  guint probeIntervalMs = 500;
  // How long an unanswered probe may wait before the user is asked.
  guint patienceMs = 3000;
};

class PageWatchdog {
 public:
  // The answers of the question dialog.
  enum Response { kWait = 1, kRestart = 2 };

  PageWatchdog(WebKitWebView* view, GtkWindow* window, std::string startUri, PageWatchdogOptions options);
  ~PageWatchdog();
  PageWatchdog(const PageWatchdog&) = delete;
  PageWatchdog& operator=(const PageWatchdog&) = delete;

  // The question while it is shown, else null (for tests, which answer it with gtk_dialog_response).
  GtkDialog* questionForTests() const { return question_; }
  // How often the page was restarted.
  int restarts() const { return restarts_; }

 private:
  static gboolean onTick(gpointer self);
  static void onProbeAnswered(GObject* view, GAsyncResult* result, gpointer self);
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void onResponsiveChanged(GObject*, GParamSpec*, gpointer self);
  static void onResponse(GtkDialog*, gint response, gpointer self);

  void probe();
  void ask();
  void dismiss();
  void restart();
  void forgetProbe();
  // Whether the time the user chose to wait is still running.
  bool waiting(gint64 nowUs) const;

  WebKitWebView* view_;
  GtkWindow* window_;
  std::string startUri_;
  PageWatchdogOptions options_;
  guint tick_ = 0;
  gulong loadHandler_ = 0;
  gulong responsiveHandler_ = 0;
  // Probes run only while a loaded front end is shown.
  bool loaded_ = false;
  // The probe under way: its cancellable (cancelled when it no longer counts) and when it went out.
  GCancellable* probe_ = nullptr;
  gint64 probeSentUs_ = 0;
  // When the user last chose to wait (0: never since the page last answered), and for how long.
  gint64 waitedSinceUs_ = 0;
  gint64 waitUs_ = 0;
  GtkDialog* question_ = nullptr;
  int restarts_ = 0;
};

}  // namespace tovrel::shell::gtk
