// The desktop shell in this process, with the real front end and a real Notebook, under a
// display (make test-desktop runs it in Xvfb). The page is driven by scripts evaluated in its
// top frame.
#include "shell/gtk/gtk_shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "app/binding/method_table.h"
#include "app/notebook/notebook.h"
#include "test_support/desktop_window.h"
#include "test_support/gtk_main_loop.h"

namespace tovrel::shell::gtk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::pumpUntil;

// The method table, recording each call it is asked for as "Method[args]".
class RecordingService final : public app::Service {
 public:
  explicit RecordingService(app::Service& inner) : inner_(inner) {}
  app::Answer call(std::string_view method, const nlohmann::json& args) override {
    {
      std::lock_guard<std::mutex> lock(mu_);
      methods_.push_back(std::string(method) + args.dump());
    }
    return inner_.call(method, args);
  }
  std::vector<std::string> methods() {
    std::lock_guard<std::mutex> lock(mu_);
    return methods_;
  }

 private:
  app::Service& inner_;
  std::mutex mu_;
  std::vector<std::string> methods_;
};

class GtkShellTest : public test_support::DesktopWindowTest {
 protected:
  void SetUp() override {
    DesktopWindowTest::SetUp();
    if (IsSkipped()) return;
    test_support::DesktopWindowOptions options;
    options.pageWatchdog = watchdogOptions_;
    ASSERT_NO_FATAL_FAILURE(openWindow(options));
    // The start page is up and the bridge listens; then the test's own receiver goes in front
    // of the page's: it keeps replies to ids >= 9000 and every event, and passes the others on
    // but "close-requested" (the page would answer it: with no unsaved document it confirms).
    ASSERT_TRUE(pumpUntil([&] {
      return evaluate(
                 "typeof window.__tovrelReceive === 'function' && "
                 "document.querySelector('h1') !== null") == "true";
    })) << "the start page did not come up";
    evaluate(R"(window.__t = {replies: [], events: [], frame: null};
      const pageReceive = window.__tovrelReceive;
      window.__tovrelReceive = (json) => {
        const m = JSON.parse(json);
        if (m.id >= 9000) { __t.replies.push(m); return; }
        if (m.event) __t.events.push(m);
        if (m.event !== 'close-requested') pageReceive(json);
      };
      window.__call = (id, method, args) => webkit.messageHandlers.tovrel.postMessage(
        {id, method, args, secret: window.__tovrelDesktop.secret});
      window.addEventListener('message', (e) => { if (typeof e.data === 'string') __t.frame = e.data; });
      true)");
  }

  // The window's calls go through the recording service.
  app::Service& serviceFor(app::MethodTable& methods) override {
    recording_ = std::make_unique<RecordingService>(methods);
    return *recording_;
  }

  nlohmann::json state(const char* part) {
    std::string json = evaluate(std::string("JSON.stringify(window.__t.") + part + ")");
    nlohmann::json text = nlohmann::json::parse(json, nullptr, false);
    return text.is_string() ? nlohmann::json::parse(text.get<std::string>(), nullptr, false) : nlohmann::json();
  }

  // Events of name the page received so far.
  int eventsNamed(std::string_view name) {
    int count = 0;
    for (const auto& event : state("events")) count += event["event"] == name ? 1 : 0;
    return count;
  }

  // The window's default patience; the page-watchdog tests below shorten it.
  PageWatchdogOptions watchdogOptions_ = test_support::DesktopWindowOptions{}.pageWatchdog;
  std::unique_ptr<RecordingService> recording_;
};

TEST_F(GtkShellTest, WindowFollowsThePageTitleAndKeepsItsSizes) {
  int width = 0;
  int height = 0;
  gtk_window_get_default_size(shell_->window(), &width, &height);
  EXPECT_EQ(width, 1400);
  EXPECT_EQ(height, 900);
  GdkRGBA background{};
  webkit_web_view_get_background_color(shell_->webView(), &background);
  EXPECT_EQ(static_cast<int>(background.red * 255 + 0.5), 30);
  EXPECT_EQ(static_cast<int>(background.green * 255 + 0.5), 31);
  EXPECT_EQ(static_cast<int>(background.blue * 255 + 0.5), 36);
  // The minimum: a request for less ends at 800 x 500 (GTK applies its own geometry hints).
  gtk_window_resize(shell_->window(), 300, 200);
  EXPECT_TRUE(pumpUntil(
      [&] {
        int w = 0;
        int h = 0;
        gtk_window_get_size(shell_->window(), &w, &h);
        return w == 800 && h == 500;
      },
      5s));

  evaluate("document.title = 'lesson.tovrel – TovrelKit'; true");
  EXPECT_TRUE(pumpUntil(
      [&] { return std::string_view(gtk_window_get_title(shell_->window())) == "lesson.tovrel – TovrelKit"; }));
}

TEST_F(GtkShellTest, BoundCallsAnswerAndEventsReachThePage) {
  EXPECT_FALSE(webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(shell_->webView())))
      << "developer tools are off unless asked for";
  EXPECT_EQ(evaluate(R"(__call(9001, 'AppVersion', []); __call(9002, 'NoSuchMethod', []);
                        __call(9003, 'TakeOpenRequests', []); true)"),
            "true");
  ASSERT_TRUE(pumpUntil([&] { return state("replies").size() == 3; }));
  std::map<int, nlohmann::json> replies;
  for (const auto& reply : state("replies")) replies[reply["id"].get<int>()] = reply;
  EXPECT_EQ(replies[9001], (nlohmann::json{{"id", 9001}, {"result", std::string(app::kAppVersion)}}));
  EXPECT_TRUE(replies[9002]["error"].is_string()) << replies[9002];
  EXPECT_EQ(replies[9003], (nlohmann::json{{"id", 9003}, {"result", nlohmann::json::array()}}));

  // From another thread, as the service emits.
  std::thread([&] { shell_->emit("test-event", {{"n", 1}}); }).join();
  ASSERT_TRUE(pumpUntil([&] { return eventsNamed("test-event") == 1; }));
  for (const auto& event : state("events")) {
    if (event["event"] == "test-event") {
      EXPECT_EQ(event["payload"], (nlohmann::json{{"n", 1}}));
    }
  }
}

TEST_F(GtkShellTest, ClosingWhileDirtyAsksEachTimeAndConfirmCloseEnds) {
  evaluate("__call(9001, 'SetDirty', [true]); true");
  ASSERT_TRUE(pumpUntil([&] { return notebook_->blockClose(); }));
  for (int attempt = 1; attempt <= 2; ++attempt) {
    gtk_window_close(shell_->window());
    ASSERT_TRUE(pumpUntil([&] { return eventsNamed("close-requested") == attempt; }))
        << "attempt " << attempt << ": " << state("events");
    ASSERT_NE(shell_->window(), nullptr) << "the window stays while the page asks";
  }

  // The page confirms; run() returns once the window is gone. A guard ends a hanging run.
  bool timedOut = false;
  std::pair<GtkShell*, bool*> guard{shell_.get(), &timedOut};
  guint timer = g_timeout_add_seconds(
      20,
      +[](gpointer data) -> gboolean {
        auto* g = static_cast<std::pair<GtkShell*, bool*>*>(data);
        *g->second = true;
        if (g->first->window()) gtk_widget_destroy(GTK_WIDGET(g->first->window()));
        return G_SOURCE_REMOVE;
      },
      &guard);
  evaluate("__call(9002, 'ConfirmClose', []); true");
  shell_->run();
  if (!timedOut) g_source_remove(timer);
  EXPECT_FALSE(timedOut) << "ConfirmClose did not end the run loop";
  EXPECT_EQ(shell_->window(), nullptr);
}

TEST_F(GtkShellTest, CleanWindowClosesAtOnce) {
  evaluate("__call(9001, 'SetDirty', [true]); __call(9002, 'SetDirty', [false]); true");
  ASSERT_TRUE(pumpUntil([&] { return state("replies").size() == 2; }));
  gtk_window_close(shell_->window());
  EXPECT_TRUE(pumpUntil([&] { return shell_->window() == nullptr; }));
}

TEST_F(GtkShellTest, PageFrameCannotReachTheServiceNorMoveTheApplicationPage) {
  // A sandboxed frame with a web cell's page: it tries to read the secret, posts calls with
  // no, empty and guessed secrets, and tries to navigate the top page.
  std::string frameScript = R"(
    const out = {};
    try { out.parentSecret = String(parent.__tovrelDesktop.secret); } catch (e) { out.parentError = e.name; }
    try { out.topSecret = String(top.__tovrelDesktop.secret); } catch (e) { out.topError = e.name; }
    out.own = typeof window.__tovrelDesktop;
    const handler = window.webkit && webkit.messageHandlers && webkit.messageHandlers.tovrel;
    out.handler = !!handler;
    if (handler) {
      const own = window.__tovrelDesktop && window.__tovrelDesktop.secret;
      for (const secret of [undefined, '', 'guess', '0'.repeat(64), own]) {
        handler.postMessage({id: 1, method: 'SetDirty', args: [true], secret});
        handler.postMessage({id: 2, op: 'openURL', url: 'https://example.org/', secret});
      }
    }
    try { top.location.href = 'tovrel://app/?hijacked'; out.navigated = true; } catch (e) { out.navigateError = e.name; }
    parent.postMessage(JSON.stringify(out), '*');)";
  // The frame loads the web cells' page-frame.html (its own, looser policy) and, once it
  // announces itself, gets the test's page, as the page manager does with a learner's page.
  nlohmann::json html = "<script>" + frameScript + "</script>";
  evaluate(
      "window.addEventListener('message', (e) => { if (e.data && e.data.type === 'boot' && e.data.load === 'frame-test')"
      " e.source.postMessage({type: 'load', html: " +
      html.dump() +
      "}, '*'); });"
      "const f = document.createElement('iframe'); f.setAttribute('sandbox', 'allow-scripts');"
      "f.src = 'page-frame.html?n=frame-test'; document.body.appendChild(f); true");
  ASSERT_TRUE(pumpUntil([&] { return evaluate("window.__t.frame !== null") == "true"; })) << "the frame did not report";
  nlohmann::json report = nlohmann::json::parse(state("frame").get<std::string>());
  EXPECT_FALSE(report.contains("parentSecret")) << report;
  EXPECT_FALSE(report.contains("topSecret")) << report;
  EXPECT_EQ(report["own"], "undefined") << "the frame is not given the secret";
  EXPECT_TRUE(report["handler"].get<bool>()) << "the handler is reachable from frames: only the secret keeps them out";

  // A call of the page itself after the frame's messages: once it is answered, the frame's
  // would have been taken too (messages are handled in order on the main loop).
  evaluate("__call(9001, 'AppVersion', []); true");
  ASSERT_TRUE(pumpUntil([&] { return state("replies").size() == 1; }));
  std::vector<std::string> calls = recording_->methods();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "AppVersion[]"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "SetDirty[true]"), calls.end()) << "a frame's call went through";
  EXPECT_FALSE(notebook_->blockClose());
  EXPECT_STREQ(webkit_web_view_get_uri(shell_->webView()), "tovrel://app/");
  EXPECT_EQ(evaluate("location.href"), "\"tovrel://app/\"");
}

// The dialog GTK shows for a native chooser (its own, as no desktop portal runs here).
GtkFileChooser* visibleChooser() {
  GtkFileChooser* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      found = GTK_FILE_CHOOSER(item->data);
    }
  }
  g_list_free(windows);
  return found;
}

TEST_F(GtkShellTest, NativeDialogsHoldOnlyTheirCallerAndAnswerThePath) {
  fs::path folder = root() / "documents";
  fs::create_directories(folder);

  std::atomic<bool> saved{false};
  Result<std::string> savePath = fail("not answered");
  std::thread saving([&] {
    app::SaveDialogOptions options;
    options.title = "Save notebook";
    options.filters = {{"TovrelKit", "*.tovrel"}, {"Markdown", "*.md;*.markdown"}};
    options.defaultDirectory = folder.string();
    options.defaultFilename = "lesson.tovrel";
    options.canCreateDirectories = true;
    savePath = shell_->saveFileDialog(options);
    saved = true;
  });
  GtkFileChooser* chooser = nullptr;
  ASSERT_TRUE(pumpUntil([&] { return (chooser = visibleChooser()) != nullptr; })) << "no save dialog";
  // The page is served while the dialog waits.
  evaluate("__call(9001, 'AppVersion', []); true");
  EXPECT_TRUE(pumpUntil([&] { return state("replies").size() == 1; }));
  EXPECT_FALSE(saved);

  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SAVE);
  gchar* name = gtk_file_chooser_get_current_name(chooser);
  EXPECT_STREQ(name, "lesson.tovrel");
  g_free(name);
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  ASSERT_EQ(g_slist_length(filters), 2u);
  EXPECT_STREQ(gtk_file_filter_get_name(GTK_FILE_FILTER(filters->data)), "TovrelKit");
  g_slist_free(filters);
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(pumpUntil([&] { return saved.load(); }));
  saving.join();
  ASSERT_TRUE(savePath) << savePath.error();
  EXPECT_EQ(*savePath, (folder / "lesson.tovrel").string());

  // A cancelled open dialog answers the empty path.
  std::atomic<bool> opened{false};
  Result<std::string> openPath = fail("not answered");
  std::thread opening([&] {
    openPath = shell_->openFileDialog({"Open notebook", {{"TovrelKit", "*.tovrel"}}, false});
    opened = true;
  });
  ASSERT_TRUE(pumpUntil([&] { return (chooser = visibleChooser()) != nullptr; })) << "no open dialog";
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_OPEN);
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(pumpUntil([&] { return opened.load(); }));
  opening.join();
  ASSERT_TRUE(openPath) << openPath.error();
  EXPECT_EQ(*openPath, "");
}

// GTK's replace question while one is on screen, else null.
GtkMessageDialog* visibleQuestion() {
  GtkMessageDialog* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next) {
    if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      found = GTK_MESSAGE_DIALOG(item->data);
    }
  }
  g_list_free(windows);
  return found;
}

std::string questionText(GtkMessageDialog* question) {
  gchar* text = nullptr;
  g_object_get(question, "text", &text, nullptr);
  std::string copy = text ? text : "";
  g_free(text);
  return copy;
}

TEST_F(GtkShellTest, SaveDialogAsksAboutTheFileWithTheExtensionTheSaveAdds) {
  fs::path folder = root() / "documents";
  fs::create_directories(folder);
  std::ofstream(folder / "b.tovrel") << "kept";

  // Accepts the save dialog on screen with the name it shows, once it shows folder (a chooser
  // answers nothing while its folder is still loading).
  auto accept = [&] {
    GtkFileChooser* chooser = nullptr;
    EXPECT_TRUE(pumpUntil([&] {
      if (!(chooser = visibleChooser())) return false;
      gchar* file = gtk_file_chooser_get_filename(chooser);
      bool inFolder = file && fs::path(file).parent_path() == folder;
      g_free(file);
      return inFolder;
    })) << "no save dialog showing the folder";
    if (chooser) gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  };
  // A save dialog in folder whose name field holds name, as the user typed it.
  auto save = [&](const std::string& name, std::atomic<bool>& done, Result<std::string>& path) {
    return std::thread([&, name] {
      app::SaveDialogOptions options;
      options.title = "Save notebook";
      options.filters = {{"TovrelKit", "*.tovrel"}, {"Markdown", "*.md;*.markdown"}};
      options.defaultDirectory = folder.string();
      options.defaultFilename = name;
      path = shell_->saveFileDialog(options);
      done = true;
    });
  };

  // "b" becomes b.tovrel, which exists: the question names it. Declining shows the chooser
  // again; accepting the question answers the file with its extension.
  std::atomic<bool> saved{false};
  Result<std::string> savePath = fail("not answered");
  std::thread saving = save("b", saved, savePath);
  accept();
  GtkMessageDialog* question = nullptr;
  ASSERT_TRUE(pumpUntil([&] { return (question = visibleQuestion()) != nullptr; })) << "no replace question";
  EXPECT_NE(questionText(question).find("“b.tovrel”"), std::string::npos) << questionText(question);
  gtk_dialog_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
  accept();
  ASSERT_TRUE(pumpUntil([&] { return (question = visibleQuestion()) != nullptr; })) << "no second question";
  EXPECT_FALSE(saved);
  gtk_dialog_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(pumpUntil([&] { return saved.load(); }));
  saving.join();
  ASSERT_TRUE(savePath) << savePath.error();
  EXPECT_EQ(*savePath, (folder / "b.tovrel").string());

  // A name whose file does not exist is answered at once, with the extension added; one with an
  // extension of its own keeps it.
  for (auto [typed, expected] : {std::pair{"c", "c.tovrel"}, std::pair{"d.md", "d.md"}}) {
    std::atomic<bool> done{false};
    Result<std::string> path = fail("not answered");
    std::thread again = save(typed, done, path);
    accept();
    ASSERT_TRUE(pumpUntil([&] { return done.load(); })) << typed;
    again.join();
    EXPECT_EQ(visibleQuestion(), nullptr) << typed;
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(*path, (folder / expected).string());
  }
}

// The page watchdog with a short patience: the page stands still for 1.5 s before the question.
class PageWatchdogTest : public GtkShellTest {
 protected:
  PageWatchdogTest() { watchdogOptions_ = {200, 1500}; }

  GtkDialog* question() { return shell_->pageWatchdogForTests()->questionForTests(); }
};

TEST_F(PageWatchdogTest, APageThatSpinsIsRestartedOnConsentAndTheFrontEndComesBack) {
  evaluate("window.__before = 1; true");
  // The page's one script thread spins, as a web cell's endless loop makes it (the cell's frame
  // runs in the same web process).
  evaluate("setTimeout(() => { while (true) {} }, 50); true");
  ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "the watchdog never asked";
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(question())));

  // Waiting: the question goes, and comes again while the page still does not answer.
  gtk_dialog_response(question(), PageWatchdog::kWait);
  EXPECT_EQ(question(), nullptr);
  ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "no second question";

  gtk_dialog_response(question(), PageWatchdog::kRestart);
  EXPECT_EQ(shell_->pageWatchdogForTests()->restarts(), 1);
  // A fresh web process with the front end: the start page and the bridge are back, the old
  // page's state is gone. (The front end restores its documents from the crash backup at start.)
  ASSERT_TRUE(pumpUntil(
      [&] {
        return evaluate("typeof window.__tovrelReceive === 'function' && document.querySelector('h1') !== null") ==
               "true";
      },
      40s))
      << "the front end did not come back";
  EXPECT_EQ(evaluate("typeof window.__before"), "\"undefined\"");
  EXPECT_EQ(question(), nullptr);
}

TEST_F(PageWatchdogTest, APageThatIsOnlyBusyTakesTheQuestionBackAndKeepsItsState) {
  evaluate(R"(window.__kept = 'yes';
    setTimeout(() => { const end = Date.now() + 4000; while (Date.now() < end) {} }, 50); true)");
  ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "the watchdog never asked";
  ASSERT_TRUE(pumpUntil([&] { return question() == nullptr; })) << "the question stayed after the page answered";
  EXPECT_EQ(evaluate("window.__kept"), "\"yes\"");
  EXPECT_EQ(shell_->pageWatchdogForTests()->restarts(), 0);
}

}  // namespace
}  // namespace tovrel::shell::gtk
