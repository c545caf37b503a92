// What the desktop tests need to drive a window from the test's own thread: running GTK's main
// loop until a condition holds, and evaluating a script in a web view.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <string>
#include <thread>

namespace tovrel::test_support {

// Runs the main loop until done() holds or limit passes; whether it held.
template <class Condition>
bool pumpUntil(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Evaluates script in view's top frame; its value as JSON, "" when it failed or did not answer
// within limit.
inline std::string evaluateIn(WebKitWebView* view, const std::string& script,
                              std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  struct Outcome {
    bool done = false;
    std::string json;
  };
  if (!view) return "";
  // A page that never answers (a spinning script) calls back after this call gave up, or never:
  // the outcome then outlives the call.
  auto* outcome = new Outcome;
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Outcome*>(data);
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr)) {
          gchar* json = jsc_value_to_json(value, 0);
          out->json = json ? json : "";
          g_free(json);
          g_object_unref(value);
        }
        out->done = true;
      },
      outcome);
  if (!pumpUntil([&] { return outcome->done; }, limit)) return "";
  std::string json = std::move(outcome->json);
  delete outcome;
  return json;
}

}  // namespace tovrel::test_support
