/*
 * Watches a WebKit view for a page that stops answering and offers to restart it. A repeating
 * main-loop timer sends a trivial script probe once the page has loaded. If that probe stays
 * unanswered past the patience, or WebKit reports the web process unresponsive, a modal dialog
 * offers Wait or Restart. An answered probe clears the wait state and closes the dialog. Wait
 * doubles the grace period up to a minute, and Restart ends the web process and reloads the start
 * address. The callbacks share probe_, question_ and the wait fields, and a load start drops the
 * probe in flight.
 */
#include "shell/gtk/page_watchdog.h"

#include <algorithm>
#include <cstring>

namespace tovrel::shell::gtk {
namespace {

// The texts of the question, in the language of the user's environment (the front end, which
// keeps the chosen interface language, is the part that does not answer).
struct QuestionTexts {
  const char* title;
  const char* detail;
  const char* wait;
  const char* restart;
};

constexpr QuestionTexts kEnglish = {
    "The page does not answer",
    "A script in a web cell may be running an endless loop. Restart the page: the open documents come back "
    "from the crash backup, which can miss at most the last two seconds of typing.",
    "Wait",
    "Restart the page",
};

constexpr QuestionTexts kGerman = {
    "Die Seite antwortet nicht",
    "Ein Skript in einer Web-Zelle läuft vielleicht in einer Endlosschleife. Seite neu starten: Die offenen "
    "Dokumente kommen aus der Absturzsicherung zurück, in der höchstens die letzten zwei Sekunden der Eingabe "
    "fehlen können.",
    "Warten",
    "Seite neu starten",
};

const QuestionTexts& questionTexts() {
  // g_get_language_names lists the environment's locale names most preferred first, so only the
  // first decides: "de", "de_DE.UTF-8" or "de_AT" choose German, anything else English.
  const gchar* const* languages = g_get_language_names();
  return languages && languages[0] && std::strncmp(languages[0], "de", 2) == 0 ? kGerman : kEnglish;
}

// The longest a chosen Wait lasts before the question comes again.
constexpr gint64 kLongestWaitUs = 60 * G_USEC_PER_SEC;

// One probe on its way: the watchdog is reached only while the cancellable is not cancelled
// (the watchdog cancels every probe that no longer counts, and all of them when it goes).
struct Probe {
  PageWatchdog* owner;
  GCancellable* cancellable;  // a reference of its own
};

}  // namespace

PageWatchdog::PageWatchdog(WebKitWebView* view, GtkWindow* window, std::string startUri, PageWatchdogOptions options)
    : view_(view), window_(window), startUri_(std::move(startUri)), options_(options) {
  // The handler ids are kept only so the destructor can disconnect them before the watchdog goes
  // away.
  loadHandler_ = g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
  responsiveHandler_ =
      g_signal_connect(view_, "notify::is-web-process-responsive", G_CALLBACK(onResponsiveChanged), this);
  // Every branch of onTick returns G_SOURCE_CONTINUE, so this source lives until the destructor
  // removes it.
  tick_ = g_timeout_add(options_.probeIntervalMs, onTick, this);
}

PageWatchdog::~PageWatchdog() {
  if (tick_) g_source_remove(tick_);
  g_signal_handler_disconnect(view_, loadHandler_);
  g_signal_handler_disconnect(view_, responsiveHandler_);
  // Cancelling the probe makes its later callback leave the watchdog alone, since onProbeAnswered
  // checks the cancellable before touching its owner.
  forgetProbe();
  dismiss();
}

gboolean PageWatchdog::onTick(gpointer self) {
  auto* watchdog = static_cast<PageWatchdog*>(self);
  // No probe goes out until the load has finished, so a slow load never raises the question.
  if (!watchdog->loaded_) return G_SOURCE_CONTINUE;
  // At most one probe is in flight: a new one goes out only after the last was answered or
  // forgotten, so probeSentUs_ dates the unanswered one.
  if (!watchdog->probe_) {
    watchdog->probe();
    return G_SOURCE_CONTINUE;
  }
  gint64 now = g_get_monotonic_time();
  // With the default patience of 3000 ms, a probe sent at 10 s and checked at a tick at 13.2 s has
  // waited 3,200,000 µs > 3,000,000 µs, so the patience is over.
  bool patienceOver = now - watchdog->probeSentUs_ > gint64{watchdog->options_.patienceMs} * 1000;
  // No second dialog while one is shown, and none while the wait the user chose is still running.
  if (!watchdog->question_ && patienceOver && !watchdog->waiting(now)) watchdog->ask();
  return G_SOURCE_CONTINUE;
}

void PageWatchdog::probe() {
  // probe_ holds the watchdog's reference. The Probe below takes a second one, so the callback can
  // still read the cancellable after forgetProbe has dropped the watchdog's reference.
  probe_ = g_cancellable_new();
  probeSentUs_ = g_get_monotonic_time();
  auto* sent = new Probe{this, G_CANCELLABLE(g_object_ref(probe_))};
  // The script "0" does nothing; only whether and when the callback runs matters. Passing probe_
  // as the cancellable lets forgetProbe end the call.
  webkit_web_view_evaluate_javascript(view_, "0", -1, nullptr, nullptr, probe_, onProbeAnswered, sent);
}

void PageWatchdog::onProbeAnswered(GObject* view, GAsyncResult* result, gpointer data) {
  auto* sent = static_cast<Probe*>(data);
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
    g_object_unref(value);
  }
  // The cancelled check comes first and short-circuits, so owner is dereferenced only while the
  // probe still counts. The identity check ignores an answer to an older probe.
  bool counts = !g_cancellable_is_cancelled(sent->cancellable) && sent->owner->probe_ == sent->cancellable;
  if (counts) {
    PageWatchdog* watchdog = sent->owner;
    g_object_unref(watchdog->probe_);
    watchdog->probe_ = nullptr;
    // An answer ends any chosen wait, so the next freeze starts again from the plain patience
    // rather than a doubled one.
    watchdog->waitedSinceUs_ = 0;
    watchdog->waitUs_ = 0;
    watchdog->dismiss();  // the page was only busy: it answers again
  }
  // Drops the Probe's own reference. If the watchdog already forgot this probe, this releases the
  // cancellable.
  g_object_unref(sent->cancellable);
  delete sent;
}

void PageWatchdog::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* watchdog = static_cast<PageWatchdog*>(self);
  if (event == WEBKIT_LOAD_STARTED) {
    watchdog->loaded_ = false;
    // A new load, including the one restart() starts, drops the probe in flight so it cannot count
    // against the fresh page.
    watchdog->forgetProbe();
  } else if (event == WEBKIT_LOAD_FINISHED) {
    watchdog->loaded_ = true;
  }
}

void PageWatchdog::onResponsiveChanged(GObject*, GParamSpec*, gpointer self) {
  auto* watchdog = static_cast<PageWatchdog*>(self);
  // Only a change to unresponsive on a loaded page matters. The return to responsive is left to
  // the probes, whose answer closes the dialog.
  if (webkit_web_view_get_is_web_process_responsive(watchdog->view_) || !watchdog->loaded_) return;
  if (!watchdog->question_ && !watchdog->waiting(g_get_monotonic_time())) watchdog->ask();
}

void PageWatchdog::ask() {
  const QuestionTexts& texts = questionTexts();
  GtkWidget* dialog = gtk_message_dialog_new(window_, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_NONE, "%s", texts.title);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", texts.detail);
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), texts.wait, kWait, texts.restart, kRestart, nullptr);
  // Enter picks Wait, so a plain key press never restarts the page.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), kWait);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  // The raw this is safe to hand over here because dismiss() in the destructor destroys the
  // dialog, so no response can arrive after the watchdog is gone.
  g_signal_connect(dialog, "response", G_CALLBACK(onResponse), this);
  question_ = GTK_DIALOG(dialog);
  gtk_widget_show(dialog);
}

void PageWatchdog::onResponse(GtkDialog*, gint response, gpointer self) {
  auto* watchdog = static_cast<PageWatchdog*>(self);
  // The dialog goes first, so question_ is null again before restart() runs or the next tick
  // checks it.
  watchdog->dismiss();
  if (response == kRestart) {
    watchdog->restart();
  } else {
    // Wait, Escape or the close button: twice as long as the page was given before.
    gint64 given = watchdog->waitUs_ ? watchdog->waitUs_ : gint64{watchdog->options_.patienceMs} * 1000;
    watchdog->waitUs_ = std::min(2 * given, kLongestWaitUs);
    // The wait counts from the user's answer, not from when the probe went out.
    watchdog->waitedSinceUs_ = g_get_monotonic_time();
  }
}

// A waitedSinceUs_ of 0 means no wait was chosen. The bound is inclusive, so the question can
// return only at the first check after waitUs_ has fully passed.
bool PageWatchdog::waiting(gint64 nowUs) const { return waitedSinceUs_ != 0 && nowUs - waitedSinceUs_ <= waitUs_; }

void PageWatchdog::dismiss() {
  if (!question_) return;
  GtkWidget* dialog = GTK_WIDGET(question_);
  question_ = nullptr;
  // question_ is cleared before the destroy, so any call made while the widget is being torn down
  // finds no dialog to destroy again.
  gtk_widget_destroy(dialog);
}

void PageWatchdog::restart() {
  restarts_ += 1;
  forgetProbe();
  loaded_ = false;
  waitedSinceUs_ = 0;
  waitUs_ = 0;
  // The frozen process is ended before the load, so the start page runs in a new web process. Its
  // WEBKIT_LOAD_FINISHED sets loaded_ again and probing resumes.
  webkit_web_view_terminate_web_process(view_);
  webkit_web_view_load_uri(view_, startUri_.c_str());
}

void PageWatchdog::forgetProbe() {
  if (!probe_) return;
  // Cancelling marks the cancellable that the Probe shares, so its callback, whenever it arrives,
  // leaves the watchdog alone.
  g_cancellable_cancel(probe_);
  g_object_unref(probe_);
  probe_ = nullptr;
}

}  // namespace tovrel::shell::gtk
