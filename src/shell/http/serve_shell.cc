/*
 * Connects the app service to a browser through the HTTP server. handle checks Host and Origin
 * against the bound port, then routes /api/ paths to the call, dialog, directory and event
 * handlers and other paths to static files. start picks or checks the token, listens, fills the
 * allowed hosts and origins, and only then starts accepting, since connection threads read those
 * fields without a lock. Dialogs go out as events and block in dialogs_.ask until an answer is
 * posted to /api/dialog; the server's stop hook closes dialogs and events so those waits end.
 */
#include "shell/http/serve_shell.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "shell/access_token.h"
#include "shell/http/directory_listing.h"
#include "shell/http/json_body.h"

namespace tovrel::shell::http {
namespace {

// The shell that SIGINT and SIGTERM stop (stopOnSignals). Lock-free, so the handler may read it.
std::atomic<ServeShell*> signalTarget{nullptr};
// Saved so the destructor can restore the handlers that were in place before stopOnSignals.
struct sigaction previousInterruptAction {};
struct sigaction previousTerminateAction {};

extern "C" void stopOnSignal(int) {
  // Only an atomic load and requestStop, which the server documents as async-signal-safe.
  if (ServeShell* shell = signalTarget.load()) shell->requestStop();
}

std::string environmentOr(const char* name, const std::string& fallback) {
  // A non-empty option wins; only when it is empty is the variable read, and an unset variable
  // gives "".
  if (!fallback.empty()) return fallback;
  const char* value = std::getenv(name);
  return value ? value : "";
}

Response jsonResponse(int status, std::string body) {
  Response response;
  response.status = status;
  response.body = std::move(body);
  response.with("Content-Type", "application/json");
  response.with("Cache-Control", "no-store");
  response.with("X-Content-Type-Options", "nosniff");
  return response;
}

std::string encode(const nlohmann::json& value) {
  // error_handler_t::replace puts U+FFFD in place of invalid UTF-8 instead of throwing, so strings
  // from the service or the filesystem cannot make encoding fail.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Response jsonError(int status, std::string_view text) {
  Response response = jsonResponse(status, encode(nlohmann::json{{"error", text}}));
  // A 401 names the expected scheme in WWW-Authenticate.
  if (status == 401) response.with("WWW-Authenticate", "Bearer");
  return response;
}

// Refusals outside the API are plain text with the static security headers.
Response refusal(const Request& request, int status, std::string_view text) {
  // Paths under /api/ get JSON errors, all others plain text.
  if (request.path.starts_with("/api/")) return jsonError(status, text);
  Response response = textResponse(status, std::string(text) + "\n");
  for (Header& header : staticSecurityHeaders()) response.headers.push_back(std::move(header));
  return response;
}

Response methodNotAllowed(const Request& request, std::string_view allowed) {
  Response response = refusal(request, 405, "method not allowed");
  response.with("Allow", std::string(allowed));
  return response;
}

// The request body as a JSON object, or nullopt when it is not one (or nested too deeply).
std::optional<nlohmann::json> bodyObject(const Request& request) { return parseJsonObject(request.body); }

// Builds [{"displayName": ..., "pattern": ...}, ...] for the dialog payload; no filters give [].
nlohmann::json filtersJson(const std::vector<app::FileFilter>& filters) {
  nlohmann::json list = nlohmann::json::array();
  for (const app::FileFilter& filter : filters) {
    list.push_back({{"displayName", filter.displayName}, {"pattern", filter.pattern}});
  }
  return list;
}

}  // namespace

ServeShell::ServeShell(app::Service& service, ServeOptions options)
    : service_(service),
      options_(std::move(options)),
      staticFiles_(environmentOr("TOVRELKIT_DEV_ASSETS", options_.developmentAssets)),
      events_(EventHub::Options{options_.eventKeepAlive}),
      dialogs_(events_, options_.dialogTimeout),
      server_([this](const Request& request) { return handle(request); },
              [this] {
                // Runs on the acceptor thread during shutdown, before connection threads are
                // joined, so a handler blocked in a dialog or an event stream can return.
                dialogs_.close();
                events_.close();
              }) {}

ServeShell::~ServeShell() {
  // Clearing signalTarget before restoring the handlers makes a signal arriving meanwhile find no
  // shell and do nothing.
  if (signalsInstalled_) {
    signalTarget.store(nullptr);
    sigaction(SIGINT, &previousInterruptAction, nullptr);
    sigaction(SIGTERM, &previousTerminateAction, nullptr);
  }
  // The destructor body runs before any member is destroyed, so every connection thread has ended
  // before dialogs_ and events_ go away.
  stop();
}

Result<int> ServeShell::start() {
  // port_ becomes nonzero only after a successful listen, so a second start is refused; a failed
  // start can be retried.
  if (port_ != 0) return fail("the server was already started");
  std::string token = environmentOr("TOVRELKIT_TOKEN", options_.token);
  if (token.empty()) {
    Result<std::string> random = randomToken();
    if (!random) return fail(random.error());
    token = *random;
  }
  // Both a given and a random token must pass this check.
  if (!isValidToken(token)) {
    return fail("the token may hold only 1 to 256 of the characters A-Z a-z 0-9 - . _ ~");
  }

  Result<int> port = server_.listen(options_.port);
  if (!port) return port;
  // The fields are set only after listen succeeded, so a failed listen leaves the shell unstarted.
  token_ = std::move(token);
  port_ = *port;
  allowedHosts_[0] = "127.0.0.1:" + std::to_string(port_);
  allowedHosts_[1] = "localhost:" + std::to_string(port_);
  allowedOrigins_[0] = "http://" + allowedHosts_[0];
  allowedOrigins_[1] = "http://" + allowedHosts_[1];

  // From here on the acceptor thread reads the fields above; they stay as they are.
  if (Result<void> started = server_.startAccepting(); !started) return fail(started.error());
  return port_;
}

// The token is placed in the URL fragment, after "#", which browsers do not send to the server.
std::string ServeShell::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/#token=" + token_; }

void ServeShell::run() { server_.wait(); }

void ServeShell::requestStop() noexcept { server_.requestStop(); }

void ServeShell::stop() { server_.stop(); }

// Only requests the stop, so a handler may call it; stop() would wait for that handler itself.
void ServeShell::quit() { requestStop(); }

void ServeShell::stopOnSignals() {
  signalTarget.store(this);
  struct sigaction action {};
  action.sa_handler = stopOnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART makes restartable system calls resume after the handler instead of failing with
  // EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previousInterruptAction);
  sigaction(SIGTERM, &action, &previousTerminateAction);
  signalsInstalled_ = true;
}

void ServeShell::emit(std::string_view name, const nlohmann::json& payload) { events_.publish(name, payload); }

Result<std::string> ServeShell::openFileDialog(const app::OpenDialogOptions& options) {
  // The open dialog sends empty defaults, so both kinds carry the same keys.
  return dialogs_.ask({{"kind", "open"},
                       {"title", options.title},
                       {"filters", filtersJson(options.filters)},
                       {"canCreateDirectories", options.canCreateDirectories},
                       {"defaultDirectory", ""},
                       {"defaultFilename", ""}});
}

Result<std::string> ServeShell::saveFileDialog(const app::SaveDialogOptions& options) {
  return dialogs_.ask({{"kind", "save"},
                       {"title", options.title},
                       {"filters", filtersJson(options.filters)},
                       {"canCreateDirectories", options.canCreateDirectories},
                       {"defaultDirectory", options.defaultDirectory},
                       {"defaultFilename", options.defaultFilename}});
}

Response ServeShell::handle(const Request& request) {
  const std::string* host = request.header("host");
  // A missing Host is refused like a wrong one.
  if (!host || (*host != allowedHosts_[0] && *host != allowedHosts_[1])) {
    return refusal(request, 403, "forbidden: unexpected Host");
  }
  const std::string* origin = request.header("origin");
  // A request without Origin passes; one with an Origin must match one of the two exactly.
  if (origin && *origin != allowedOrigins_[0] && *origin != allowedOrigins_[1]) {
    return refusal(request, 403, "forbidden: foreign Origin");
  }
  if (request.path.starts_with("/api/")) return handleApi(request);
  // Outside the API only GET and HEAD are served; the server leaves out the body for HEAD.
  if (request.method != "GET" && request.method != "HEAD") return methodNotAllowed(request, "GET, HEAD");
  StaticAnswer file = staticFiles_.answer(request.path);
  return Response{file.status, std::move(file.headers), std::move(file.body)};
}

bool ServeShell::hasBearerToken(const Request& request) const {
  const std::string* authorization = request.header("authorization");
  if (!authorization) return false;
  std::optional<std::string_view> presented = bearerToken(*authorization);
  return presented && tokensEqual(*presented, token_);
}

Response ServeShell::handleApi(const Request& request) {
  const std::string& path = request.path;
  if (path == "/api/events") {
    if (request.method != "GET") return methodNotAllowed(request, "GET");
    return handleEvents(request);
  }
  // Unknown API paths get 404 before the method and token are checked.
  if (path != "/api/call" && path != "/api/dialog" && path != "/api/list-dir") return jsonError(404, "not found");
  if (request.method != "POST") return methodNotAllowed(request, "POST");
  // The method is checked before the token, so a wrong method gets 405 even without a token.
  if (!hasBearerToken(request)) return jsonError(401, "missing or wrong token");
  if (path == "/api/call") return handleCall(request);
  if (path == "/api/dialog") return handleDialogAnswer(request);
  return handleListDirectory(request);
}

Response ServeShell::handleCall(const Request& request) {
  std::optional<nlohmann::json> body = bodyObject(request);
  if (!body || !body->contains("method") || !(*body)["method"].is_string()) {
    return jsonError(400, R"(malformed request body: expected {"method": NAME, "args": [...]}, nested at most )" +
                              std::to_string(kMaxJsonNesting) + " levels deep");
  }
  const std::string& method = (*body)["method"].get_ref<const std::string&>();
  auto args = body->find("args");
  // One shared empty array, built once (function-local statics are initialised thread-safely).
  static const nlohmann::json kNoArguments = nlohmann::json::array();
  // A missing "args" becomes []; present args are passed as given, whatever their JSON type.
  app::Answer answer = service_.call(method, args == body->end() ? kNoArguments : *args);
  switch (answer.kind) {
    case app::Answer::Kind::Result:
      // resultJson is inserted as already-encoded JSON; an empty one gives {"result":null}.
      return jsonResponse(200,
                          "{\"result\":" + (answer.resultJson.empty() ? std::string("null") : answer.resultJson) + "}");
    // Service errors keep status 200 with {"error": text}; only unknown methods and bad arguments
    // change the status.
    case app::Answer::Kind::Error: return jsonError(200, answer.error);
    case app::Answer::Kind::UnknownMethod:
      return jsonError(404, answer.error.empty() ? "unknown method: " + method : answer.error);
    case app::Answer::Kind::BadArguments:
      return jsonError(400, answer.error.empty() ? "bad arguments for " + method : answer.error);
  }
  // Reached only for a kind value outside the four cases above.
  return jsonError(500, "internal error");
}

Response ServeShell::handleEvents(const Request& request) {
  std::optional<std::string> presented = queryParameter(request.query, "token");
  // A token in the query takes precedence: when present, the Authorization header is not
  // consulted, so ?token=wrong fails even with a right Bearer header.
  bool authorized = presented ? tokensEqual(*presented, token_) : hasBearerToken(request);
  if (!authorized) return jsonError(401, "missing or wrong token");

  Response response;
  response.with("Content-Type", "text/event-stream");
  response.with("Cache-Control", "no-store");
  response.with("X-Content-Type-Options", "nosniff");
  // Runs on the connection thread after the head is sent and keeps the connection until
  // events_.serve returns; the callback supplies pending dialog requests.
  response.stream = [this](ByteSink& sink) {
    events_.serve(sink, [this] { return dialogs_.pendingRequestMessages(); });
  };
  return response;
}

Response ServeShell::handleDialogAnswer(const Request& request) {
  std::optional<nlohmann::json> body = bodyObject(request);
  constexpr std::string_view kExpected =
      R"(malformed request body: expected {"id": N, "path": TEXT} or {"id": N, "cancelled": true})";
  if (!body) return jsonError(400, kExpected);
  auto id = body->find("id");
  // The id must be an unsigned JSON number; a negative or fractional id is a 400.
  if (id == body->end() || !id->is_number_unsigned()) return jsonError(400, kExpected);

  std::string path;
  auto cancelled = body->find("cancelled");
  // Only the boolean true counts as cancelled; false or a non-boolean value means "path" is
  // required.
  bool isCancelled = cancelled != body->end() && cancelled->is_boolean() && cancelled->get<bool>();
  if (!isCancelled) {
    auto chosen = body->find("path");
    if (chosen == body->end() || !chosen->is_string()) return jsonError(400, kExpected);
    path = chosen->get<std::string>();
  }
  std::uint64_t dialogId = id->get<std::uint64_t>();
  // A cancelled dialog is answered with an empty path.
  if (!dialogs_.answer(dialogId, std::move(path))) {
    return jsonError(404, "no dialog is waiting with id " + std::to_string(dialogId));
  }
  return jsonResponse(200, R"({"result":null})");
}

Response ServeShell::handleListDirectory(const Request& request) {
  std::optional<nlohmann::json> body = bodyObject(request);
  if (!body) return jsonError(400, R"(malformed request body: expected {"path": TEXT})");
  std::string path;
  // A missing "path" lists with an empty path; a present but non-string one is a 400.
  if (auto given = body->find("path"); given != body->end()) {
    if (!given->is_string()) return jsonError(400, R"(malformed request body: expected {"path": TEXT})");
    path = given->get<std::string>();
  }
  Result<nlohmann::json> listing = listDirectory(path);
  // A listing failure is a 200 carrying {"error": text}, like service errors.
  if (!listing) return jsonError(200, listing.error());
  return jsonResponse(200, encode(*listing));
}

}  // namespace tovrel::shell::http
