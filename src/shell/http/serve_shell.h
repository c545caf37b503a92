// Serve mode: the application without a window. The front end and the service are served over
// HTTP on 127.0.0.1 to the system browser.
//
// Every request must carry "Host: 127.0.0.1:PORT" or "Host: localhost:PORT", and an Origin, if
// it has one, of "http://127.0.0.1:PORT" or "http://localhost:PORT"; anything else is refused
// with 403 (DNS rebinding, cross-site requests). The API needs the token, compared in constant
// time; a missing or wrong one gives 401. API answers are JSON with "Cache-Control: no-store".
//
//   GET /, /assets/..., /licenses-*.json   the embedded front end, with a strict
//                                          Content-Security-Policy
//   POST /api/call       "Authorization: Bearer TOKEN", body {"method": NAME, "args": [...]}
//                        ("args" may be left out for none) → 200 {"result": VALUE} or
//                        200 {"error": TEXT} (the method's error text, exactly); 404 {"error"}
//                        for an unknown method; 400 {"error"} for arguments that cannot be
//                        decoded or a malformed body.
//   GET /api/events?token=TOKEN
//                        server-sent events: "event: NAME" and "data: PAYLOAD" (JSON, null when
//                        there is none) for each emitted event; ": connected" first, a comment
//                        line every 15 s while idle.
//
// File dialogs: the page shows its own file chooser.
//   - openFileDialog/saveFileDialog publish the event "dialog-request" with
//       {"id": N, "kind": "open"|"save", "title": TEXT,
//        "filters": [{"displayName": TEXT, "pattern": "*.csv;*.txt"}],
//        "canCreateDirectories": BOOL, "defaultDirectory": TEXT, "defaultFilename": TEXT}
//     (the last two are empty for "open") and block the calling thread until a page answers.
//   - POST /api/dialog   Bearer TOKEN, body {"id": N, "path": TEXT} or {"id": N, "cancelled": true}
//                        → 200 {"result": null}; 404 {"error"} when no dialog with that id is
//                        waiting (unknown, answered by another page, or timed out); 400 {"error"}
//                        for a malformed body. A cancelled dialog gives the caller the empty path.
//   - No answer within the dialog timeout (10 minutes by default): cancelled.
//   - When a dialog ends for any reason, "dialog-done" {"id": N} tells every page to close its
//     chooser for N. A page that connects to /api/events while dialogs wait receives their
//     "dialog-request" events right after ": connected" (possibly twice: ids are unique).
//   - POST /api/list-dir Bearer TOKEN, body {"path": TEXT} (absolute; "" or left out: the home
//                        directory) → 200 {"path": absolute path with links resolved,
//                        "parent": TEXT ("" at "/"), "home": TEXT,
//                        "entries": [{"name": TEXT, "dir": BOOL, "size": BYTES}]} with
//                        directories first, then by name ignoring case, hidden names left out;
//                        or 200 {"error": TEXT} with the system's message.
//
// Life cycle, as main uses it:
//   ServeShell shell(service, options);
//   auto port = shell.start();         // listens; prints nothing
//   shell.stopOnSignals();             // SIGINT/SIGTERM → requestStop()
//   print shell.url(); shell.run();    // returns after quit(), requestStop() or stop()
//   service shutdown                   // no request is running any more once run() returned
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "app/binding/service.h"
#include "core/result.h"
#include "shell/http/dialog_broker.h"
#include "shell/http/event_hub.h"
#include "shell/http/http_server.h"
#include "shell/static_files.h"
#include "app/notebook/shell.h"

namespace tovrel::shell::http {

struct ServeOptions {
  int port = 0;  // 0: a free port
  // Empty: the environment variable TOVRELKIT_TOKEN when it is set and not empty, else 32
  // random bytes in hex. A token may hold only A-Z a-z 0-9 - . _ ~ (see isValidToken).
  std::string token;
  std::chrono::milliseconds dialogTimeout = std::chrono::minutes(10);
  std::chrono::milliseconds eventKeepAlive = std::chrono::seconds(15);
  // Serve the front end from this directory instead of the embedded files (development only).
  // Empty: the environment variable TOVRELKIT_DEV_ASSETS, else the embedded files.
  std::string developmentAssets;
};

class ServeShell final : public app::Shell {
 public:
  // service must outlive the shell.
  explicit ServeShell(app::Service& service, ServeOptions options = {});
  // Stops the server (see stop()) and restores the signal handlers of stopOnSignals().
  ~ServeShell() override;

  ServeShell(const ServeShell&) = delete;
  ServeShell& operator=(const ServeShell&) = delete;

  // Chooses the token, listens on 127.0.0.1 and starts serving. Returns the port. Once.
  Result<int> start();

  int port() const { return port_; }
  const std::string& token() const { return token_; }
  // "http://127.0.0.1:PORT/#token=TOKEN": the address to open in the browser.
  std::string url() const;

  // Blocks until the server has stopped (quit(), requestStop() or stop()); when it returns, no
  // request is being handled any more. Returns at once when start() did not succeed.
  void run();

  // Asks the server to stop and returns at once; run() then returns. Waiting dialogs end as
  // cancelled, event streams close, requests being handled finish first. Async-signal-safe.
  void requestStop() noexcept;

  // requestStop() and waits like run(). REQUIRES: not called on a request's thread (from
  // inside a service call); use quit() there.
  void stop();

  // Makes SIGINT and SIGTERM call requestStop() on this shell, until it is destroyed (the
  // previous handlers are then restored). At most one shell per process may do this.
  void stopOnSignals();

  // The number of pages connected to /api/events (for diagnostics and tests).
  std::size_t eventStreamCount() const { return events_.streamCount(); }

  // Shell
  void emit(std::string_view name, const nlohmann::json& payload) override;
  Result<std::string> openFileDialog(const app::OpenDialogOptions& options) override;
  Result<std::string> saveFileDialog(const app::SaveDialogOptions& options) override;
  // Same as requestStop(): safe from any thread, also from inside a service call.
  void quit() override;

 private:
  Response handle(const Request& request);
  Response handleApi(const Request& request);
  Response handleCall(const Request& request);
  Response handleEvents(const Request& request);
  Response handleDialogAnswer(const Request& request);
  Response handleListDirectory(const Request& request);
  bool hasBearerToken(const Request& request) const;

  app::Service& service_;
  ServeOptions options_;
  // Set by start() before the first request is accepted; read-only afterwards.
  std::string token_;
  int port_ = 0;
  std::string allowedHosts_[2];
  std::string allowedOrigins_[2];
  bool signalsInstalled_ = false;

  StaticFiles staticFiles_;
  EventHub events_;
  DialogBroker dialogs_;
  HttpServer server_;  // declared last: stopped before the parts its handlers use go away
};

}  // namespace tovrel::shell::http
