// The native page views of the desktop window, driven from the application page as the front end
// drives them (page ops posted with the secret), under a display (make test-desktop runs it in
// Xvfb): a page spins in a process of its own while the window answers, its messages reach the
// application page as they were sent, and it is kept as far from the application as the
// sandboxed frame is.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "shell/gtk/gtk_shell.h"
#include "test_support/gtk_main_loop.h"

namespace tovrel::shell::gtk {
namespace {

using namespace std::chrono_literals;
using test_support::pumpUntil;
using test_support::evaluateIn;
using Clock = std::chrono::steady_clock;

// The service is not what these tests are about: every call fails.
class NoService final : public app::Service {
 public:
  app::Answer call(std::string_view, const nlohmann::json&) override {
    return {app::Answer::Kind::Error, "", "not in this test"};
  }
};

// A page that reports to the application and answers what it is sent: {spin} never returns,
// anything else is echoed.
constexpr const char* kEchoPage = R"(<!DOCTYPE html><html><body><p id="mark">page</p><script>
  window.__mark = 'loaded';
  __tovrelPageChannel.listen((message) => {
    if (message.spin) { while (true) {} }
    __tovrelPageChannel.post({echo: message});
  });
  __tovrelPageChannel.post({type: 'ready', text: 'a\u2028b"); window.__broken = true; //<\/script>'});
</script></body></html>)";

class PageViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display (make test-desktop runs this under Xvfb)";
    GtkShellOptions shellOptions;
    shellOptions.pageWatchdog = {1000, 60000};  // never in the way here
    shellOptions.pageViews = true;
    shell_ = std::make_unique<GtkShell>(service_, std::move(shellOptions));
    ASSERT_TRUE(shell_->show());
    ASSERT_TRUE(pumpUntil([&] {
      return app("document.readyState === 'complete' && typeof window.__tovrelDesktop === 'object'") == "true";
    })) << "the application page did not come up";
    // The test stands in for the front end's half: it keeps what the pages send.
    app(R"(window.__pages = [];
      window.__tovrelPageReceive = (page, json) => __pages.push({page, message: JSON.parse(json)});
      window.__pageOp = (op) => webkit.messageHandlers.tovrel.postMessage(
        Object.assign({secret: window.__tovrelDesktop.secret}, op));
      true)");
  }

  void TearDown() override { shell_.reset(); }

  std::string app(const std::string& script, std::chrono::milliseconds limit = 20s) {
    return evaluateIn(shell_->webView(), script, limit);
  }
  std::string inPage(std::int64_t page, const std::string& script, std::chrono::milliseconds limit = 20s) {
    PageViews* views = shell_->pageViewsForTests();
    return evaluateIn(views ? views->viewForTests(page) : nullptr, script, limit);
  }

  // Posts a page op from the application page.
  void op(const nlohmann::json& message) { ASSERT_EQ(app("__pageOp(" + message.dump() + "); true"), "true"); }

  // Loads the echo page as page and waits for its first message.
  void loadEchoPage(std::int64_t page) {
    size_t before = messagesOf(page).size();
    op({{"op", "pageLoad"}, {"page", page}, {"html", kEchoPage}});
    op({{"op", "pagePlace"}, {"page", page}, {"x", 900}, {"y", 60}, {"width", 400}, {"height", 500}, {"shown", true}});
    ASSERT_TRUE(pumpUntil([&] { return messagesOf(page).size() > before; })) << "the page never reported";
  }

  nlohmann::json messagesOf(std::int64_t page) {
    nlohmann::json all = nlohmann::json::parse(app("JSON.stringify(__pages)"), nullptr, false);
    if (all.is_string()) all = nlohmann::json::parse(all.get<std::string>(), nullptr, false);
    nlohmann::json mine = nlohmann::json::array();
    if (!all.is_array()) return mine;
    for (const auto& entry : all) {
      if (entry["page"] == page) mine.push_back(entry["message"]);
    }
    return mine;
  }

  NoService service_;
  std::unique_ptr<GtkShell> shell_;
};

TEST_F(PageViewsTest, NoPageViewBeforeThePageAsksForOne) {
  EXPECT_EQ(shell_->pageViewsForTests(), nullptr);
  EXPECT_EQ(app("window.__tovrelDesktop.pageViews"), "true");
}

TEST_F(PageViewsTest, MessagesTravelBothWaysUnchanged) {
  ASSERT_NO_FATAL_FAILURE(loadEchoPage(1));
  EXPECT_EQ(messagesOf(1)[0],
            nlohmann::json::parse(R"({"type": "ready", "text": "a\u2028b\"); window.__broken = true; //</script>"})"));
  EXPECT_EQ(app("window.__broken === undefined"), "true");

  nlohmann::json sent = {{"type", "exec"}, {"code", "'\"\\u2028</script>"}, {"n", 1.5}, {"list", {1, nullptr, "x"}}};
  op({{"op", "pagePost"}, {"page", 1}, {"message", sent}});
  ASSERT_TRUE(pumpUntil([&] { return messagesOf(1).size() == 2; }));
  EXPECT_EQ(messagesOf(1)[1], nlohmann::json({{"echo", sent}}));

  // A post to a page that does not exist goes nowhere and makes none.
  op({{"op", "pagePost"}, {"page", 7}, {"message", sent}});
  EXPECT_EQ(app("1 + 1"), "2");
  EXPECT_EQ(shell_->pageViewsForTests()->viewForTests(7), nullptr);
}

TEST_F(PageViewsTest, ASpinningPageLeavesTheWindowAnsweringAndCloseEndsIt) {
  ASSERT_NO_FATAL_FAILURE(loadEchoPage(1));
  ASSERT_NO_FATAL_FAILURE(loadEchoPage(2));
  op({{"op", "pagePost"}, {"page", 1}, {"message", {{"spin", true}}}});
  // The page takes the message and spins: it no longer answers.
  ASSERT_TRUE(pumpUntil([&] { return inPage(1, "1", 300ms).empty(); }, 10s)) << "the page did not spin";

  for (int round = 0; round < 3; ++round) {
    auto start = Clock::now();
    EXPECT_EQ(app("document.body !== null && 6 * 7", 5s), "42");
    EXPECT_LT(Clock::now() - start, 1s) << "the application page answered late while a page spun";
  }
  EXPECT_EQ(inPage(2, "window.__mark", 5s), "\"loaded\"") << "another document's page answers too";

  op({{"op", "pageClose"}, {"page", 1}});
  EXPECT_EQ(shell_->pageViewsForTests()->viewForTests(1), nullptr);
  EXPECT_EQ(app("1 + 1"), "2") << "ending the spinning page's process left the application alone";
  EXPECT_EQ(inPage(2, "window.__mark", 5s), "\"loaded\"");
  // A page of the same number comes back fresh.
  ASSERT_NO_FATAL_FAILURE(loadEchoPage(1));
  EXPECT_EQ(inPage(1, "window.__mark"), "\"loaded\"");
}

TEST_F(PageViewsTest, APageGetsNoSecretNoApplicationFilesAndCannotLeave) {
  ASSERT_NO_FATAL_FAILURE(loadEchoPage(1));
  nlohmann::json seen = nlohmann::json::parse(inPage(1, R"(JSON.stringify({
        desktop: typeof window.__tovrelDesktop,
        appHandler: typeof (window.webkit.messageHandlers.tovrel),
        origin: self.origin,
        opened: window.open('https://example.org/') === null,
      }))")
                                                  .c_str(),
                                              nullptr, false);
  ASSERT_TRUE(seen.is_string()) << seen;
  nlohmann::json report = nlohmann::json::parse(seen.get<std::string>());
  EXPECT_EQ(report["desktop"], "undefined");
  EXPECT_EQ(report["appHandler"], "undefined");
  EXPECT_EQ(report["origin"], "null") << "the page has no origin of its own";
  EXPECT_EQ(report["opened"], true);

  // The application's files are not served to a page, by fetch nor as a script.
  inPage(1, R"(window.__fetch = 'waiting';
    fetch('tovrel://app/index.html').then((r) => r.text()).then((t) => { __fetch = 'got ' + t.length; },
                                                                (e) => { __fetch = 'refused'; });
    const s = document.createElement('script'); s.src = 'tovrel://app/page-frame.html';
    s.onerror = () => { window.__script = 'refused'; }; s.onload = () => { window.__script = 'loaded'; };
    document.head.appendChild(s); true)");
  ASSERT_TRUE(pumpUntil([&] { return inPage(1, "window.__fetch !== 'waiting' && !!window.__script") == "true"; }));
  EXPECT_EQ(inPage(1, "window.__fetch"), "\"refused\"");
  EXPECT_EQ(inPage(1, "window.__script"), "\"refused\"");

  // Navigations the page makes itself are refused: it stays the page it was given.
  for (const char* away : {"location.href = 'about:blank'", "location.href = 'tovrel://app/'",
                           "location.href = 'data:text/html,<p>away</p>'", "location.reload()",
                           "location.href = 'https://example.invalid/'"}) {
    inPage(1, std::string(away) + "; true");
    // Refusals are decided on the main loop: give them time to be asked and answered.
    pumpUntil([] { return false; }, 700ms);
    EXPECT_EQ(inPage(1, "window.__mark"), "\"loaded\"") << away;
    EXPECT_EQ(app("location.href"), "\"tovrel://app/\"") << away;
  }
  EXPECT_EQ(shell_->pageViewsForTests()->countForTests(), 1u) << "no window or view came of it";
  // A move within the document is no navigation away.
  EXPECT_EQ(inPage(1, "location.hash = '#mark'; window.__mark"), "\"loaded\"");
}

}  // namespace
}  // namespace tovrel::shell::gtk
