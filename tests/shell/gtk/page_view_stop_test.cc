// A web cell that never returns, with web-cell pages in native page views: the desktop shell in
// this process with the real front end and a real Notebook, under a display (make test-desktop
// runs it in Xvfb). While the cell spins, a menu of the application opens and a toast can be
// used within a second each; Stop ends the cell as "aborted" and the next Run all succeeds. A
// cell that sends its page elsewhere does not get away, and Stop ends the page's process (the
// next run builds a fresh page).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "shell/gtk/gtk_shell.h"
#include "test_support/desktop_window.h"
#include "test_support/gtk_main_loop.h"

namespace tovrel::shell::gtk {
namespace {

using namespace std::chrono_literals;
using test_support::pumpUntil;
using test_support::evaluateIn;
using Clock = std::chrono::steady_clock;

constexpr const char* kSpinning =
    "# Spinning\n\n```sql\nCREATE TABLE t(a);\n```\n\n```js\nwhile (true) {}\n```\n\n```sql\nSELECT 1;\n```\n";
constexpr const char* kAway =
    "# Away\n\n```js\nlocation.href = 'about:blank';\n```\n\n```html\n<p id=\"after\">after</p>\n```\n\n"
    "```js\nconsole.log('end');\n```\n";

// How long the window may take to answer while a page spins.
constexpr auto kResponsive = 1s;

// Helpers the test puts into the application page: the active document's cells and buttons.
constexpr const char* kHelpers = R"(window.__d = {
  doc: () => document.querySelector('[data-scroll-area]:not(.inactive)'),
  cells: (lang) => [...__d.doc().querySelectorAll('section.code-cell' + (lang ? '[data-lang="' + lang + '"]' : ''))],
  status: (cell) => (/status-(\w+)/.exec(cell.className) || [])[1] || '',
  statuses: () => __d.cells().map(__d.status).join(','),
  button: (root, text) => [...root.querySelectorAll('button')].find((b) => b.textContent.includes(text)),
  runAll: () => __d.button(document.querySelector('header.topbar'), 'Run all'),
  runEnded: () => { const b = __d.runAll(); return !!b && !b.disabled; },
  retype: (cell, text) => {
    const editor = cell.querySelector('.cm-content');
    editor.focus();
    document.execCommand('selectAll');
    return document.execCommand('insertText', false, text);
  },
}; true)";

class PageViewStopTest : public test_support::DesktopWindowTest {
 protected:
  // Opens the document name with text, with web-cell pages in native page views (and the
  // watchdog's far patience: the page views must do without it), and waits for it with the page
  // tab chosen.
  void open(const char* name, const char* text) {
    ASSERT_NO_FATAL_FAILURE(openWindow({.documentName = name, .documentText = text, .pageViews = true}));
    ASSERT_TRUE(
        until("!!document.querySelector('[data-scroll-area]:not(.inactive) section.code-cell .cm-content')", 40s))
        << "the document did not come up";
    ASSERT_EQ(evaluate(kHelpers), "true");
    // The page tab, so that the page view is placed over the side panel.
    evaluate(
        "[...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.trim().startsWith('Page')).click(); "
        "true");
  }

  // Evaluates in the application page and says how long it took to answer.
  std::string timed(const std::string& script, std::chrono::milliseconds& took) {
    auto start = Clock::now();
    std::string answer = evaluate(script, 5s);
    took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return answer;
  }

  void runAll() { ASSERT_EQ(evaluate("__d.runAll().click(); true"), "true"); }

  // The number of the open document's page view (0: none); its view.
  std::int64_t currentPage() {
    PageViews* views = shell_->pageViewsForTests();
    std::int64_t found = 0;
    for (std::int64_t page = 1; views && page < 64; ++page) {
      if (views->viewForTests(page)) found = page;
    }
    return found;
  }
  WebKitWebView* pageView() {
    std::int64_t page = currentPage();
    return page == 0 ? nullptr : shell_->pageViewsForTests()->viewForTests(page);
  }
};

TEST_F(PageViewStopTest, AnEndlessLoopLeavesMenusAndToastsAnsweringAndStopEndsIt) {
  ASSERT_NO_FATAL_FAILURE(open("spin.tovrel", kSpinning));
  EXPECT_EQ(currentPage(), 0) << "no page view (no process) before a web cell runs";
  runAll();
  ASSERT_TRUE(until("__d.status(__d.cells('js')[0]) === 'running'")) << evaluate("__d.statuses()");
  ASSERT_NE(pageView(), nullptr);
  // Give the loop time to take hold of its process.
  pumpUntil([] { return false; }, 300ms);
  ASSERT_EQ(evaluateIn(pageView(), "1", 500ms), "") << "the page does not spin";

  std::chrono::milliseconds took{};
  EXPECT_EQ(timed("[...document.querySelectorAll('[role=menubar] [role=menuitem]')]"
                  ".find((m) => m.textContent.trim() === 'Document').click(); true",
                  took),
            "true");
  EXPECT_TRUE(until("!!document.querySelector('[role=menu][aria-label=Document]')", kResponsive))
      << "the Document menu did not open in time";
  EXPECT_LT(took, kResponsive);
  evaluate(
      "document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true})); "
      "document.activeElement && document.activeElement.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', "
      "bubbles: true})); true");
  ASSERT_TRUE(until("!document.querySelector('[role=menu][aria-label=Document]')", 5s));

  // A toast with its button: deleting the text cell, then Undo.
  EXPECT_EQ(timed("__d.doc().querySelector('[data-cell] button.delete').click(); true", took), "true");
  EXPECT_TRUE(until("/Cell deleted/.test(document.querySelector('[role=status]')?.textContent || '')", kResponsive));
  EXPECT_EQ(timed("__d.button(document.querySelector('[role=status]'), 'Undo').click(); true", took), "true");
  EXPECT_TRUE(until("!document.querySelector('[role=status] button')", kResponsive)) << "the toast did not go";
  EXPECT_LT(took, kResponsive);
  EXPECT_EQ(evaluate("__d.status(__d.cells('js')[0])"), "\"running\"");

  ASSERT_EQ(evaluate("__d.button(document.querySelector('header.topbar'), 'Stop').click(); true"), "true");
  ASSERT_TRUE(until("__d.runEnded() && __d.status(__d.cells('js')[0]) !== 'running'")) << evaluate("__d.statuses()");
  EXPECT_EQ(evaluate("__d.statuses()"), "\"ok,error,skipped\"");
  EXPECT_EQ(evaluate("__d.cells('js')[0].textContent.includes('aborted')"), "true");

  ASSERT_EQ(evaluate("__d.retype(__d.cells('js')[0], 'console.log(6 * 7);')"), "true");
  runAll();
  ASSERT_TRUE(until("__d.runEnded() && __d.statuses() === 'ok,ok,ok'")) << evaluate("__d.statuses()");
  EXPECT_EQ(evaluate("__d.cells('js')[0].querySelector('.logs').textContent.includes('42')"), "true");
}

TEST_F(PageViewStopTest, APageThatSendsItselfAwayStaysAndStopGivesAFreshOne) {
  ASSERT_NO_FATAL_FAILURE(open("away.tovrel", kAway));
  runAll();
  ASSERT_TRUE(until("__d.runEnded() && __d.statuses() === 'ok,ok,ok'")) << evaluate("__d.statuses()");
  EXPECT_EQ(evaluateIn(pageView(), "!!document.getElementById('after') && location.href"), "\"about:blank\"");

  // Stop from the Document menu: the page is ended and built again, empty.
  std::int64_t before = currentPage();
  evaluate(
      "[...document.querySelectorAll('[role=menubar] [role=menuitem]')]"
      ".find((m) => m.textContent.trim() === 'Document').click(); true");
  ASSERT_TRUE(until("!!document.querySelector('[role=menu][aria-label=Document]')"));
  ASSERT_EQ(evaluate("[...document.querySelectorAll('[role=menu][aria-label=Document] [role=menuitem]')]"
                     ".find((m) => m.textContent.trim().startsWith('Stop')).click(); true"),
            "true");
  // The page and its process are gone; the next run builds a fresh one.
  ASSERT_TRUE(pumpUntil([&] { return currentPage() == 0; }, 20s)) << "the old page stayed";

  runAll();
  ASSERT_TRUE(until("__d.runEnded() && __d.statuses() === 'ok,ok,ok'")) << evaluate("__d.statuses()");
  EXPECT_GT(currentPage(), before);
  EXPECT_EQ(evaluateIn(pageView(), "!!document.getElementById('after')"), "true");
}

}  // namespace
}  // namespace tovrel::shell::gtk
