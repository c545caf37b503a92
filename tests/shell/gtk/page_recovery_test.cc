// What the learner typed survives a page that the watchdog restarts: the desktop shell in this
// process with the real front end and a real Notebook, under a display (make test-desktop runs
// it in Xvfb). A document is opened from the command line, text is typed into a cell's editor
// and left unsaved, a cell's endless loop freezes the page's web process, the watchdog's
// question is answered with Restart, and the front end that comes back holds the typed text,
// marked unsaved, from the crash backup.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "shell/gtk/gtk_shell.h"
#include "test_support/desktop_window.h"
#include "test_support/gtk_main_loop.h"

namespace tovrel::shell::gtk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::pumpUntil;

// A first cell that runs cleanly and a second that never returns.
constexpr const char* kLesson = "# Loops\n\n```js\nconsole.log('first');\n```\n\n```js\nwhile (true) {}\n```\n";

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PageRecoveryTest : public test_support::DesktopWindowTest {
 protected:
  void SetUp() override {
    DesktopWindowTest::SetUp();
    if (IsSkipped()) return;
    // A short patience: the question comes 1.5 s after the page stopped answering. The last
    // resort is for pages in the application's own process: web-cell pages in frames.
    ASSERT_NO_FATAL_FAILURE(openWindow(
        {.documentName = "loops.tovrel", .documentText = kLesson, .pageWatchdog = {200, 1500}, .pageViews = false}));
    ASSERT_TRUE(documentShown()) << "the document did not come up";
  }

  // Whether the opened document's two code cells are shown with their editors (waits up to limit).
  bool documentShown(std::chrono::milliseconds limit = 40s) {
    return until(
        "document.querySelectorAll('[data-scroll-area]:not(.inactive) section.code-cell .cm-content').length === 2",
        limit);
  }

  // The first line of the first code cell's editor, as JSON.
  std::string firstLineOfFirstCell() {
    return evaluate(
        "document.querySelector('[data-scroll-area]:not(.inactive) section.code-cell .cm-line').textContent");
  }

  // Types text at the end of the first code cell through its editor, as the keyboard's input does.
  void typeIntoFirstCell(const std::string& text) {
    nlohmann::json quoted = text;
    EXPECT_EQ(evaluate(R"((() => {
        const editor = document.querySelector('[data-scroll-area]:not(.inactive) section.code-cell .cm-content');
        editor.focus();
        const line = editor.querySelector('.cm-line');
        getSelection().setBaseAndExtent(line, line.childNodes.length, line, line.childNodes.length);
        return document.execCommand('insertText', false, )" +
                       quoted.dump() + R"();
      })())"),
              "true");
  }

  // Clicks Run all in the top bar.
  void runAll() { EXPECT_EQ(evaluate("document.querySelector('header.topbar button.run').click(); true"), "true"); }

  PageWatchdog& watchdog() { return *shell_->pageWatchdogForTests(); }

  // Waits for the watchdog's question, answers Restart and waits for the document to be back.
  void restartFrozenPage() {
    ASSERT_TRUE(pumpUntil([&] { return watchdog().questionForTests() != nullptr; }, 40s)) << "the watchdog never asked";
    gtk_dialog_response(watchdog().questionForTests(), PageWatchdog::kRestart);
    ASSERT_EQ(watchdog().restarts(), 1);
    ASSERT_TRUE(documentShown()) << "the document did not come back";
  }

  // Whether the window's title marks the document as unsaved ("• name — TovrelKit").
  bool titleMarksUnsaved() {
    return pumpUntil(
        [&] {
          std::string title = gtk_window_get_title(shell_->window());
          return title.rfind("• loops.tovrel", 0) == 0;
        },
        10s);
  }
};

TEST_F(PageRecoveryTest, TextTypedBeforeTheBackupDelayPassedIsBackAfterTheRestart) {
  typeIntoFirstCell(" // kept by the backup");
  ASSERT_TRUE(titleMarksUnsaved()) << gtk_window_get_title(shell_->window());
  // The backup follows its delay; then the run freezes the page.
  ASSERT_TRUE(pumpUntil([&] { return fileText(backupPath()).find("// kept by the backup") != std::string::npos; }, 20s))
      << "no backup with the typed text";
  runAll();
  ASSERT_NO_FATAL_FAILURE(restartFrozenPage());

  EXPECT_EQ(firstLineOfFirstCell(), "\"console.log('first'); // kept by the backup\"");
  EXPECT_TRUE(titleMarksUnsaved()) << gtk_window_get_title(shell_->window());
  EXPECT_EQ(fileText(documentPath()), kLesson) << "the file itself stays as it was";
}

TEST_F(PageRecoveryTest, TextTypedRightBeforeRunIsBackAfterTheRestart) {
  // Run follows at once: the backup's delay of two seconds never passes before the page
  // freezes, so only the write that a cell's run makes first keeps the text.
  typeIntoFirstCell(" // typed just before Run");
  runAll();
  ASSERT_NO_FATAL_FAILURE(restartFrozenPage());

  EXPECT_EQ(firstLineOfFirstCell(), "\"console.log('first'); // typed just before Run\"");
  EXPECT_TRUE(titleMarksUnsaved()) << gtk_window_get_title(shell_->window());
  EXPECT_EQ(fileText(documentPath()), kLesson);
}

}  // namespace
}  // namespace tovrel::shell::gtk
