// Running work on the GTK main loop from any thread.
#pragma once

#include <functional>

namespace tovrel::shell::gtk {

// Runs work on the main loop (the default main context, which only the main thread runs): at
// once when called from inside it, else queued for its next iteration (never waits for it).
// Work still queued when the loop has ended is dropped with the process.
void runOnMainLoop(std::function<void()> work);

}  // namespace tovrel::shell::gtk
