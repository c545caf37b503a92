#include "shell/gtk/main_loop.h"

#include <glib.h>

namespace tovrel::shell::gtk {
namespace {

gboolean runOnce(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void destroy(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void runOnMainLoop(std::function<void()> work) {
  GMainContext* context = g_main_context_default();
  if (g_main_context_is_owner(context)) {
    work();
    return;
  }
  // Not g_main_context_invoke: while no thread iterates the default context it acquires the
  // context for the calling thread and runs the work right there, off the main thread.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, runOnce, new std::function<void()>(std::move(work)), destroy);
  g_source_attach(source, context);
  g_source_unref(source);
}

}  // namespace tovrel::shell::gtk
