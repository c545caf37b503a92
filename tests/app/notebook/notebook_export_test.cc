// Export as a web page through the method table: the save dialog's filter and proposed name,
// the name that is written, replacing an existing file whole, and what a cancelled dialog or a
// failed write leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/binding/method_table.h"
#include "app/notebook/notebook.h"
#include "test_support/fake_shell.h"
#include "test_support/file_modes.h"
#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Reads the whole file in binary mode, so the bytes are compared as written. A file that cannot be
// opened gives an empty text.
std::string contentOf(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// shell_ plays the shell: dialogPath is what the save dialog answers, dialogError makes the dialog
// fail, and lastSave keeps the last request. shell_ is declared before notebook_, so it is built
// first and destroyed last.
class ExportHtmlTest : public ::testing::Test {
 protected:
  ExportHtmlTest() : notebook_(options()), table_(notebook_) { notebook_.attachShell(&shell_); }
  ~ExportHtmlTest() override { notebook_.serviceShutdown(); }

  NotebookOptions options() {
    NotebookOptions options;
    options.configDir = dir_.path() / "config";
    options.cacheDir = dir_.path() / "cache";
    return options;
  }

  // The first argument is the proposed name without an extension, and the second is the page's
  // text.
  Answer exportPage(const std::string& name, const std::string& html) {
    return table_.call("ExportHTML", json::array({name, html}));
  }

  test_support::TempDir dir_;
  test_support::FakeShell shell_;
  Notebook notebook_;
  MethodTable table_;
};

// ".html" is added only when the chosen file name has no extension. A dot in a folder name, as in
// "dotted.dir", does not count as one; "notes.txt" is kept as chosen.
TEST_F(ExportHtmlTest, WritesThePageUnderTheChosenName) {
  struct Case {
    const char* chosen;
    const char* written;
  } cases[] = {
      {"page", "page.html"},
      {"page.htm", "page.htm"},
      {"notes.txt", "notes.txt"},
      {"dotted.dir/plain", "dotted.dir/plain.html"},
  };
  fs::create_directory(dir_.path() / "dotted.dir");
  // Non-ASCII characters check that the page's bytes are written unchanged.
  const std::string html = "<!DOCTYPE html>\n<p>Grüße – ✓</p>\n";
  for (const auto& c : cases) {
    shell_.dialogPath = (dir_.path() / c.chosen).string();
    Answer answer = exportPage("Example", html);
    ASSERT_EQ(answer.kind, Answer::Kind::Result) << c.chosen << ": " << answer.error;
    const fs::path written = dir_.path() / c.written;
    // The answer is the full path that was written.
    EXPECT_EQ(json::parse(answer.resultJson), written.string());
    EXPECT_EQ(contentOf(written), html) << c.written;
    // The mode is 0644 less the process umask. For example, umask 022 gives 0644 and umask 027
    // gives 0640.
    EXPECT_EQ(test_support::modeOf(written), 0644 & ~test_support::currentUmask());
    // No file named after the page with ".tmp" added may be left next to it.
    EXPECT_FALSE(fs::exists(written.string() + ".tmp"));
  }
  // An existing page (the dialog asked about it) is replaced whole.
  shell_.dialogPath = (dir_.path() / "page.html").string();
  ASSERT_EQ(exportPage("Example", "<p>new</p>").kind, Answer::Kind::Result);
  EXPECT_EQ(contentOf(dir_.path() / "page.html"), "<p>new</p>");

  // These checks read lastSave, which holds the request of the last export only. Every export
  // proposes the same name, filter and folder creation.
  EXPECT_EQ(shell_.lastSave.defaultFilename, "Example.html");
  ASSERT_EQ(shell_.lastSave.filters.size(), 1u);
  EXPECT_EQ(shell_.lastSave.filters[0].pattern, "*.html;*.htm");
  EXPECT_TRUE(shell_.lastSave.canCreateDirectories);
}

TEST_F(ExportHtmlTest, ACancelledDialogOrAFailedWriteLeavesNothingBehind) {
  // An empty path is a dialog the user closed. The call answers an empty text as its result, not
  // an error.
  shell_.dialogPath = "";
  Answer cancelled = exportPage("Example", "<p>x</p>");
  ASSERT_EQ(cancelled.kind, Answer::Kind::Result);
  EXPECT_EQ(json::parse(cancelled.resultJson), "");

  // A dialog that fails makes the call fail, with the dialog's text as the error.
  shell_.dialogError = "cancelled";
  Answer refused = exportPage("Example", "<p>x</p>");
  EXPECT_EQ(refused.kind, Answer::Kind::Error);
  EXPECT_EQ(refused.error, "cancelled");
  // Cleared, so the dialog answers normally again for the next export.
  shell_.dialogError.clear();

  // The dialog's folder does not exist. The write fails with an error naming that folder, and the
  // folder is not created.
  const fs::path missingFolder = dir_.path() / "missing" / "page.html";
  shell_.dialogPath = missingFolder.string();
  Answer failed = exportPage("Example", "<p>x</p>");
  EXPECT_EQ(failed.kind, Answer::Kind::Error);
  EXPECT_NE(failed.error.find(dir_.path().string() + "/missing"), std::string::npos) << failed.error;
  EXPECT_FALSE(fs::exists(dir_.path() / "missing")) << "no folder is made for the page";
}

TEST_F(ExportHtmlTest, WithoutAShellThereIsNoDialogAndNothingIsWritten) {
  // A notebook with no shell attached, so it has no save dialog to show.
  Notebook alone(options());
  MethodTable table(alone);
  Answer answer = table.call("ExportHTML", json::array({"Example", "<p>x</p>"}));
  EXPECT_EQ(answer.kind, Answer::Kind::Error);
  EXPECT_EQ(answer.error, "no dialog available");
  alone.serviceShutdown();
}

}  // namespace
}  // namespace tovrel::app
