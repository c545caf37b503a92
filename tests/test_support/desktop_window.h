// A notebook window with the real front end in this process, for the desktop tests: a real
// Notebook and its method table in a fresh folder, the desktop shell serving them as the
// application does, and the page's top frame to drive by script. Needs a display (make
// test-desktop runs the tests under Xvfb); without one every test of the fixture is skipped.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/binding/method_table.h"
#include "app/notebook/notebook.h"
#include "shell/gtk/gtk_shell.h"
#include "test_support/temp_dir.h"

namespace tovrel::test_support {

// What one test's window differs in.
struct DesktopWindowOptions {
  // A document written into the test's folder under this name and opened at start, as one
  // given on the command line; empty: the start page.
  std::string documentName;
  std::string documentText;
  // A patience far beyond any test's wait by default, so that a machine too loaded to answer a
  // probe in time never brings up the watchdog's question in the middle of a test; the
  // watchdog's own tests shorten it.
  shell::gtk::PageWatchdogOptions pageWatchdog{1000, 60000};
  bool pageViews = true;
};

class DesktopWindowTest : public ::testing::Test {
 protected:
  // Skips the test when there is no display. A fixture that overrides it calls it first and
  // returns when IsSkipped().
  void SetUp() override;

  // Starts the notebook in the test's folder and shows its window; a fatal failure when the
  // window cannot be shown. Waiting for the page is the test's: what it waits for differs.
  // Once per test, from SetUp or (under ASSERT_NO_FATAL_FAILURE) from the test itself.
  void openWindow(const DesktopWindowOptions& options = {});

  // Closes the window, then ends the notebook's services, and removes both.
  void TearDown() override;

  // The service the window calls: the method table, unless a fixture puts its own in front of
  // it (which must live until TearDown).
  virtual app::Service& serviceFor(app::MethodTable& methods) { return methods; }

  // Evaluates script in the application page's top frame; its value as JSON, "" when it failed
  // or the page did not answer within limit.
  std::string evaluate(const std::string& script, std::chrono::milliseconds limit = std::chrono::seconds(20));

  // Whether the script condition became true within limit, asked again and again (each time
  // with a short patience, so that a page that is busy for a moment is asked once more).
  bool until(const std::string& condition, std::chrono::milliseconds limit = std::chrono::seconds(20));

  // The test's folder (removed after the test), and in it the opened document and the crash
  // backup.
  const std::filesystem::path& root() const { return folder_.path(); }
  std::filesystem::path documentPath() const { return root() / documentName_; }
  std::filesystem::path backupPath() const { return root() / "config" / "backup.json"; }

  std::unique_ptr<app::Notebook> notebook_;
  std::unique_ptr<app::MethodTable> methods_;
  std::unique_ptr<shell::gtk::GtkShell> shell_;

 private:
  TempDir folder_;
  std::string documentName_;
};

}  // namespace tovrel::test_support
