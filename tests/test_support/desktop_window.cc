/*
 * Sets up and takes down the desktop fixture's window. SetUp skips when there is no display, and
 * openWindow optionally writes the document, then builds a Notebook, its MethodTable and a
 * GtkShell that calls through serviceFor, and links the notebook back to the shell. TearDown
 * undoes these steps in reverse order. evaluate and until drive the page by script, and until
 * keeps pumping the main loop while it polls.
 */
#include "test_support/desktop_window.h"

#include <fstream>
#include <utility>

#include "test_support/gtk_main_loop.h"

namespace tovrel::test_support {

void DesktopWindowTest::SetUp() {
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display (make test-desktop runs this under Xvfb)";
}

void DesktopWindowTest::openWindow(const DesktopWindowOptions& options) {
  // An empty root means the TempDir could not be created.
  ASSERT_FALSE(root().empty()) << "no folder for the test";
  ASSERT_EQ(shell_, nullptr) << "one window per test";
  app::NotebookOptions notebookOptions;
  if (!options.documentName.empty()) {
    documentName_ = options.documentName;
    // The document is written before the Notebook exists, so initialPath names a file that is
    // already there.
    ASSERT_TRUE(std::ofstream(documentPath()) << options.documentText) << documentPath();
    notebookOptions.initialPath = documentPath().string();
  }
  notebookOptions.configDir = (root() / "config").string();
  notebookOptions.cacheDir = (root() / "cache").string();
  notebookOptions.backupPath = backupPath().string();
  notebook_ = std::make_unique<app::Notebook>(std::move(notebookOptions));
  methods_ = std::make_unique<app::MethodTable>(*notebook_);
  shell::gtk::GtkShellOptions shellOptions;
  // The callback uses notebook_, which stays alive until after shell_ is reset in TearDown.
  shellOptions.closeBlocked = [this] { return notebook_->blockClose(); };
  shellOptions.pageWatchdog = options.pageWatchdog;
  shellOptions.pageViews = options.pageViews;
  shell_ = std::make_unique<shell::gtk::GtkShell>(serviceFor(*methods_), std::move(shellOptions));
  notebook_->attachShell(shell_.get());
  ASSERT_TRUE(shell_->show());
}

void DesktopWindowTest::TearDown() {
  // The shell is detached first, and the notebook's services end only after the window is gone.
  // methods_, built on *notebook_, is released before the notebook.
  if (notebook_) notebook_->attachShell(nullptr);
  shell_.reset();
  if (notebook_) notebook_->serviceShutdown();
  methods_.reset();
  notebook_.reset();
}

std::string DesktopWindowTest::evaluate(const std::string& script, std::chrono::milliseconds limit) {
  // With no shell, evaluateIn gets a null view and returns "" at once.
  return evaluateIn(shell_ ? shell_->webView() : nullptr, script, limit);
}

bool DesktopWindowTest::until(const std::string& condition, std::chrono::milliseconds limit) {
  // Each probe waits at most two seconds, and only the JSON text "true" counts, so a truthy value
  // such as 1 does not.
  return pumpUntil([&] { return evaluate(condition, std::chrono::seconds(2)) == "true"; }, limit);
}

}  // namespace tovrel::test_support
