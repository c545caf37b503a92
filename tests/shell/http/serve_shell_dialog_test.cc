// File dialogs in serve mode: "dialog-request" events answered by POST /api/dialog.
#include <future>
#include <thread>

#include "shell/http/test_support.h"

namespace tovrel::shell::http::testing {
namespace {

// Adds helpers that read a dialog-request event from the page's event stream and post an answer to
// /api/dialog.
class DialogTest : public ServeShellTest {
 protected:
  // Waits for the next "dialog-request" on page and returns its payload (removing it).
  nlohmann::json nextRequest(RawConnection& page) {
    const std::string marker = "event: dialog-request\ndata: ";
    // Waits first for the event marker, then for the closing brace and blank line that end the
    // event. The payload is the text between the marker and that blank line, and everything up to
    // it is consumed so the next call sees only later events.
    if (!page.readUntil(marker) || !page.readUntil("}\n\n")) {
      ADD_FAILURE() << "no dialog request: " << page.received();
      // A null payload lets the caller's checks fail rather than read a missing event.
      return nullptr;
    }
    std::string text = page.received();
    std::size_t start = text.find(marker) + marker.size();
    std::size_t end = text.find("\n\n", start);
    nlohmann::json payload = nlohmann::json::parse(text.substr(start, end - start));
    page.consume(end + 2);
    return payload;
  }

  HttpResult answer(const nlohmann::json& body) { return post("/api/dialog", body.dump()); }
};

TEST_F(DialogTest, AnOpenDialogIsAnsweredByAConcurrentPost) {
  auto page = subscribe();
  // The dialog runs inside a service call: the call blocks while the page answers.
  auto pendingCall = std::async(std::launch::async, [this] { return call("OpenDialog", nlohmann::json::array()); });

  // OpenDialog publishes an open request with its title, one notebook filter and empty defaults,
  // and each field is checked as the page receives it.
  nlohmann::json request = nextRequest(*page);
  ASSERT_TRUE(request.is_object());
  EXPECT_EQ(request["kind"], "open");
  EXPECT_EQ(request["title"], "Open");
  EXPECT_EQ(request["filters"], (nlohmann::json{{{"displayName", "Notebooks"}, {"pattern", "*.tovrel"}}}));
  EXPECT_EQ(request["canCreateDirectories"], false);
  EXPECT_EQ(request["defaultDirectory"], "");
  EXPECT_EQ(request["defaultFilename"], "");

  // The POST itself answers with a null result. The chosen path comes back as the result of the
  // blocked service call, and the page then gets a dialog-done event with the same id.
  HttpResult accepted = answer({{"id", request["id"]}, {"path", "/home/ada/notes.tovrel"}});
  EXPECT_EQ(accepted.status, 200);
  EXPECT_EQ(accepted.json(), (nlohmann::json{{"result", nullptr}}));

  HttpResult result = pendingCall.get();
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.json(), (nlohmann::json{{"result", "/home/ada/notes.tovrel"}}));
  EXPECT_TRUE(page->readUntil("event: dialog-done\ndata: {\"id\":" + request["id"].dump() + "}\n\n"))
      << page->received();

  HttpResult again = answer({{"id", request["id"]}, {"path", "/elsewhere"}});
  EXPECT_EQ(again.status, 404) << "an answered dialog is no longer waiting";
}

TEST_F(DialogTest, ASaveDialogCarriesItsDefaultsAndCanBeCancelled) {
  auto page = subscribe();
  // The fields are title, filters, whether directories may be created, default directory and
  // default file name, in that order; the page must receive them unchanged.
  app::SaveDialogOptions options{
      "Save as", {{"Notebook", "*.tovrel"}, {"Markdown", "*.md;*.markdown"}}, true, "/home/ada", "notes.tovrel"};
  auto chosen = std::async(std::launch::async, [&] { return shell_->saveFileDialog(options); });

  nlohmann::json request = nextRequest(*page);
  EXPECT_EQ(request["kind"], "save");
  EXPECT_EQ(request["title"], "Save as");
  EXPECT_EQ(request["filters"][1], (nlohmann::json{{"displayName", "Markdown"}, {"pattern", "*.md;*.markdown"}}));
  EXPECT_EQ(request["canCreateDirectories"], true);
  EXPECT_EQ(request["defaultDirectory"], "/home/ada");
  EXPECT_EQ(request["defaultFilename"], "notes.tovrel");

  // A cancelled answer makes the dialog succeed with an empty path rather than fail.
  EXPECT_EQ(answer({{"id", request["id"]}, {"cancelled", true}}).status, 200);
  Result<std::string> path = chosen.get();
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(*path, "");
}

TEST_F(DialogTest, UnknownIdsAndMalformedAnswersAreRefused) {
  EXPECT_EQ(answer({{"id", 987654}, {"path", "/x"}}).status, 404);
  EXPECT_EQ(answer({{"id", 987654}, {"cancelled", true}}).json()["error"], "no dialog is waiting with id 987654");
  // Each of these must get 400: a missing, non-integer or negative id, an answer with neither path
  // nor cancelled, a non-string path, cancelled set to false, and a body that is not an object.
  const nlohmann::json malformed[] = {
      {{"path", "/x"}},         {{"id", "1"}, {"path", "/x"}},     {{"id", -1}, {"path", "/x"}},     {{"id", 1}},
      {{"id", 1}, {"path", 5}}, {{"id", 1}, {"cancelled", false}}, nlohmann::json::array({1, "/x"}),
  };
  for (const nlohmann::json& body : malformed) {
    HttpResult result = answer(body);
    EXPECT_EQ(result.status, 400) << body;
    EXPECT_TRUE(result.json()["error"].is_string()) << body;
  }
}

TEST_F(DialogTest, APageThatConnectsLaterStillSeesTheWaitingDialog) {
  auto chosen = std::async(std::launch::async, [&] {
    return shell_->openFileDialog(app::OpenDialogOptions{"Open", {}, false});
  });
  // Wait until the dialog is waiting: a first page sees it being published.
  auto early = subscribe();
  // A waiting dialog is published again to each new subscriber, so the late page sees the same id.
  nlohmann::json request = nextRequest(*early);
  auto late = subscribe();
  EXPECT_EQ(nextRequest(*late)["id"], request["id"]);
  EXPECT_EQ(answer({{"id", request["id"]}, {"path", "/picked"}}).status, 200);
  EXPECT_EQ(*chosen.get(), "/picked");
}

TEST_F(DialogTest, StoppingTheServerCancelsAWaitingDialog) {
  auto page = subscribe();
  auto chosen = std::async(std::launch::async, [&] {
    return shell_->openFileDialog(app::OpenDialogOptions{"Open", {}, false});
  });
  nextRequest(*page);
  // Stopping ends the waiting dialog as cancelled, and later dialogs on the stopped shell return
  // an empty path at once.
  shell_->stop();
  Result<std::string> path = chosen.get();
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(*path, "");
  EXPECT_EQ(*shell_->openFileDialog(app::OpenDialogOptions{}), "") << "a stopped shell cancels at once";
}

class DialogTimeoutTest : public DialogTest {
 protected:
  // Overrides the serve options only to cut the dialog timeout to 100 ms.
  ServeOptions options() override {
    ServeOptions options = DialogTest::options();
    options.dialogTimeout = 100ms;
    return options;
  }
};

TEST_F(DialogTimeoutTest, AnUnansweredDialogEndsAsCancelled) {
  auto page = subscribe();
  // The call blocks until the timeout passes and then returns as if cancelled. The request and its
  // dialog-done event are still in the page's stream, and a late answer finds nothing waiting.
  Result<std::string> path = shell_->saveFileDialog(app::SaveDialogOptions{"Save", {}, false, "", "x.tovrel"});
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(*path, "");
  nlohmann::json request = nextRequest(*page);
  EXPECT_TRUE(page->readUntil("event: dialog-done\ndata: {\"id\":" + request["id"].dump() + "}\n\n"));
  EXPECT_EQ(answer({{"id", request["id"]}, {"path", "/too/late"}}).status, 404);
}

}  // namespace
}  // namespace tovrel::shell::http::testing
