// The page watchdog on a plain web view under a display (make test-desktop runs it in Xvfb): how
// long a page that the user chose to wait for is left alone before the question comes again.
#include "shell/gtk/page_watchdog.h"
#include "test_support/gtk_main_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace tovrel::shell::gtk {
namespace {

using namespace std::chrono_literals;
using test_support::evaluateIn;
using test_support::pumpUntil;
using Clock = std::chrono::steady_clock;

class PageWatchdogWaitTest : public ::testing::Test {
 protected:
  // The question comes after half a second without an answer.
  static constexpr std::chrono::milliseconds kPatience{500};

  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display (make test-desktop runs this under Xvfb)";
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(GTK_WIDGET(window_));
    watchdog_ = std::make_unique<PageWatchdog>(view_, window_, "about:blank",
                                               PageWatchdogOptions{100, static_cast<guint>(kPatience.count())});
    webkit_web_view_load_html(view_, "<p>page</p>", nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !webkit_web_view_is_loading(view_) && evaluate("1") == "1"; }));
  }

  void TearDown() override {
    watchdog_.reset();
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
  }

  // Evaluates script in the page; its value as JSON ("" when it failed).
  std::string evaluate(const std::string& script) { return evaluateIn(view_, script); }

  // Keeps the page's script thread busy for the given time, starting a moment from now.
  void spinFor(std::chrono::milliseconds busy) {
    EXPECT_EQ(evaluate("setTimeout(() => { const end = Date.now() + " + std::to_string(busy.count()) +
                       "; while (Date.now() < end) {} }, 50); true"),
              "true");
  }

  GtkDialog* question() { return watchdog_->questionForTests(); }

  // Answers Wait and measures how long the page is left alone until the question is back.
  std::chrono::milliseconds waitUntilAskedAgain() {
    gtk_dialog_response(question(), PageWatchdog::kWait);
    auto waited = Clock::now();
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "no question after waiting";
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - waited);
  }

  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<PageWatchdog> watchdog_;
};

TEST_F(PageWatchdogWaitTest, EachWaitLeavesTheBusyPageTwiceAsLongAndAnAnswerStartsAfresh) {
  // Asked after 0.5 s, again 1 s and 2 s after waiting; the third wait (4 s) outlasts the 6 s.
  spinFor(6s);
  ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "the watchdog never asked";
  EXPECT_GE(waitUntilAskedAgain(), 2 * kPatience);
  EXPECT_GE(waitUntilAskedAgain(), 4 * kPatience);
  // Waiting once more: the page answers meanwhile, and the question stays away.
  gtk_dialog_response(question(), PageWatchdog::kWait);
  ASSERT_TRUE(pumpUntil([&] { return evaluate("2") == "2"; }, 30s)) << "the page did not answer again";
  EXPECT_EQ(question(), nullptr);
  EXPECT_EQ(watchdog_->restarts(), 0);

  // The next time the page is busy, a Wait lasts twice the patience again, not twice the last one.
  spinFor(8s);
  ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "the watchdog did not ask the second time";
  std::chrono::milliseconds again = waitUntilAskedAgain();
  EXPECT_GE(again, 2 * kPatience);
  EXPECT_LT(again, 7 * kPatience) << "the longer waits of the earlier freeze were kept";
  gtk_dialog_response(question(), PageWatchdog::kWait);
}

}  // namespace
}  // namespace tovrel::shell::gtk
