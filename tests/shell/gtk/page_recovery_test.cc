// What the learner typed survives a page that the watchdog restarts: the desktop shell in this
// process with the real front end and a real Notebook, under a display (make test-desktop runs
// it in Xvfb). A document is opened from the command line, text is typed into a cell's editor
// and left unsaved, a cell's endless loop freezes the page's web process, the watchdog's
// question is answered with Restart, and the front end that comes back holds the typed text,
// marked unsaved, from the crash backup.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/binding/method_table.h"
#include "app/notebook/notebook.h"
#include "shell/gtk/gtk_shell.h"
#include "test_support/gtk_main_loop.h"

namespace tovrel::shell::gtk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::evaluateIn;
using test_support::pumpUntil;

// A first cell that runs cleanly and a second that never returns.
constexpr const char* kLesson = "# Loops\n\n```js\nconsole.log('first');\n```\n\n```js\nwhile (true) {}\n```\n";

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PageRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display (make test-desktop runs this under Xvfb)";
    char pattern[] = "/tmp/tovrel-recovery-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    lesson_ = root_ / "loops.tovrel";
    std::ofstream(lesson_) << kLesson;
    app::NotebookOptions options;
    options.initialPath = lesson_.string();
    options.configDir = (root_ / "config").string();
    options.cacheDir = (root_ / "cache").string();
    options.backupPath = backup_ = root_ / "config" / "backup.json";
    notebook_ = std::make_unique<app::Notebook>(std::move(options));
    methods_ = std::make_unique<app::MethodTable>(*notebook_);
    GtkShellOptions shellOptions;
    shellOptions.closeBlocked = [this] { return notebook_->blockClose(); };
    // A short patience: the question comes 1.5 s after the page stopped answering.
    shellOptions.pageWatchdog = {200, 1500};
    // The last resort is for pages in the application's own process: web-cell pages in frames.
    shellOptions.pageViews = false;
    shell_ = std::make_unique<GtkShell>(*methods_, std::move(shellOptions));
    notebook_->attachShell(shell_.get());
    ASSERT_TRUE(shell_->show());
    ASSERT_TRUE(documentShown()) << "the document did not come up";
  }

  void TearDown() override {
    if (notebook_) notebook_->attachShell(nullptr);
    shell_.reset();
    if (notebook_) notebook_->serviceShutdown();
    methods_.reset();
    notebook_.reset();
    if (!root_.empty()) fs::remove_all(root_);
  }

  // Evaluates script in the page's top frame; its value as JSON ("" when it failed or the page
  // did not answer within the limit).
  std::string evaluate(const std::string& script, std::chrono::milliseconds limit = 20s) {
    return evaluateIn(shell_->webView(), script, limit);
  }

  // Whether the opened document's two code cells are shown with their editors (waits up to limit).
  bool documentShown(std::chrono::milliseconds limit = 40s) {
    return pumpUntil(
        [&] {
          return evaluate(
                     "document.querySelectorAll('[data-scroll-area]:not(.inactive) section.code-cell .cm-content')"
                     ".length",
                     2s) == "2";
        },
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

  fs::path root_;
  fs::path lesson_;
  fs::path backup_;
  std::unique_ptr<app::Notebook> notebook_;
  std::unique_ptr<app::MethodTable> methods_;
  std::unique_ptr<GtkShell> shell_;
};

TEST_F(PageRecoveryTest, TextTypedBeforeTheBackupDelayPassedIsBackAfterTheRestart) {
  typeIntoFirstCell(" // kept by the backup");
  ASSERT_TRUE(titleMarksUnsaved()) << gtk_window_get_title(shell_->window());
  // The backup follows its delay; then the run freezes the page.
  ASSERT_TRUE(pumpUntil([&] { return fileText(backup_).find("// kept by the backup") != std::string::npos; }, 20s))
      << "no backup with the typed text";
  runAll();
  ASSERT_NO_FATAL_FAILURE(restartFrozenPage());

  EXPECT_EQ(firstLineOfFirstCell(), "\"console.log('first'); // kept by the backup\"");
  EXPECT_TRUE(titleMarksUnsaved()) << gtk_window_get_title(shell_->window());
  EXPECT_EQ(fileText(lesson_), kLesson) << "the file itself stays as it was";
}

TEST_F(PageRecoveryTest, TextTypedRightBeforeRunIsBackAfterTheRestart) {
  // Run follows at once: the backup's delay of two seconds never passes before the page
  // freezes, so only the write that a cell's run makes first keeps the text.
  typeIntoFirstCell(" // typed just before Run");
  runAll();
  ASSERT_NO_FATAL_FAILURE(restartFrozenPage());

  EXPECT_EQ(firstLineOfFirstCell(), "\"console.log('first'); // typed just before Run\"");
  EXPECT_TRUE(titleMarksUnsaved()) << gtk_window_get_title(shell_->window());
  EXPECT_EQ(fileText(lesson_), kLesson);
}

}  // namespace
}  // namespace tovrel::shell::gtk
