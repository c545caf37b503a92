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
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, runOnce, new std::function<void()>(std::move(work)), destroy);
}

}  // namespace tovrel::shell::gtk
