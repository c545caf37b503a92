// Running work on the GTK main loop from any thread.
#pragma once

#include <functional>

namespace tovrel::shell::gtk {

// Runs work on the default main context: at once when called on the thread that owns it,
// else soon on that thread (queued; never waits for it). Work that is still queued when the
// loop is gone is dropped with the process.
void runOnMainLoop(std::function<void()> work);

}  // namespace tovrel::shell::gtk
