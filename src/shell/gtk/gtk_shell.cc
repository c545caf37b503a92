/*
 * Hosts the front end in one WebKitGTK window and carries calls and events between the page and
 * the service. show builds the web context, serves the application scheme from the static files,
 * gives the top frame its secret and opens the window; run turns the main loop until the window is
 * destroyed, then drains the call pool. Page messages come in through onScriptMessage and
 * handleMessage, and service calls go to a thread pool. Each reply and each emitted event returns
 * to the main loop and reaches the page through deliver. alive_ is shared with queued work, and it
 * is cleared when the shell ends, so tasks that run afterwards do nothing.
 */
#include "shell/gtk/gtk_shell.h"

#include <cstdlib>
#include <memory>

#include "shell/gtk/bridge_message.h"
#include "shell/gtk/main_loop.h"
#include "shell/gtk/scheme_files.h"
#include "shell/access_token.h"

namespace tovrel::shell::gtk {
namespace {

constexpr const char* kHandlerName = "tovrel";
// At most this many service calls run at once; further calls wait in the pool's queue.
constexpr int kCallThreads = 8;
// Shown before the page paints: the front end's dark background.
constexpr GdkRGBA kBackground = {30 / 255.0, 31 / 255.0, 36 / 255.0, 1.0};

// A non-empty option wins over the environment variable; with neither, the result is the empty
// string.
std::string environmentOr(const char* name, const std::string& given) {
  if (!given.empty()) return given;
  const char* value = std::getenv(name);
  return value ? value : "";
}

// One call from the page, on its way to the pool and back.
struct CallJob {
  std::shared_ptr<GtkShell*> shell;  // null inside once the shell is gone (main loop only)
  CallMessage call;
};

// Answers tovrel://app/... requests from the files; the context owns the files object.
// Page views (web-cell pages) get nothing: the application's files are for the application's view.
void answerScheme(WebKitURISchemeRequest* request, gpointer data) {
  // Views owned by page views are refused outright, so a web-cell page cannot fetch the
  // application's files through the scheme.
  if (PageViews::isPageView(webkit_uri_scheme_request_get_web_view(request))) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "not for pages");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const auto* files = static_cast<const StaticFiles*>(data);
  SchemeAnswer answer = answerSchemeRequest(*files, webkit_uri_scheme_request_get_uri(request));
  // The body moves to the heap and is freed by the GBytes free function, so its bytes stay valid
  // for as long as the stream needs them, past this function's return.
  auto* body = new std::string(std::move(answer.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), +[](gpointer text) { delete static_cast<std::string*>(text); }, body);
  gsize length = g_bytes_get_size(bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer.contentType.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // With headers of its own the answer's type is read from them, not from the call above.
  soup_message_headers_append(headers, "Content-Type", answer.contentType.c_str());
  for (const HeaderField& header : answer.headers) {
    soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

GtkShell::GtkShell(app::Service& service, GtkShellOptions options)
    : service_(service),
      options_(std::move(options)),
      files_(environmentOr("TOVRELKIT_DEV_ASSETS", options_.developmentAssets)),
      alive_(std::make_shared<GtkShell*>(this)) {
  // Only exactly "0" or "1" overrides the option; any other value leaves it as given.
  if (const char* pageViews = std::getenv("TOVRELKIT_PAGE_VIEWS")) {
    if (std::string_view(pageViews) == "0") options_.pageViews = false;
    if (std::string_view(pageViews) == "1") options_.pageViews = true;
  }
  // Each job runs service_.call on a pool thread and posts the reply back; the pool is
  // non-exclusive, with up to kCallThreads threads.
  pool_ = g_thread_pool_new(
      +[](gpointer data, gpointer) {
        std::unique_ptr<CallJob> job(static_cast<CallJob*>(data));
        GtkShell* shell = *job->shell;  // set while the pool runs: run() drains it before the end
        app::Answer answer = shell->service_.call(job->call.method, job->call.args);
        std::string reply = replyMessage(job->call.id, answer);
        // The reply travels with the shared alive pointer; if the shell ended in between, the
        // pointer holds null and the reply is dropped.
        runOnMainLoop([alive = job->shell, reply = std::move(reply)]() mutable {
          if (GtkShell* live = *alive) live->deliver(std::move(reply));
        });
      },
      nullptr, kCallThreads, FALSE, nullptr);
}

GtkShell::~GtkShell() {
  // Dialogs are closed first so their waiting threads return; the watchdog and page views go
  // before the window and view they use.
  choosers_.closeAll();
  watchdog_.reset();
  pageViews_.reset();
  if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
  // The first TRUE drops jobs still queued and the second waits for running ones, so no pool
  // thread reads *alive_ once it is cleared below.
  if (pool_) g_thread_pool_free(pool_, TRUE, TRUE);
  if (contentManager_) g_object_unref(contentManager_);
  if (loop_) g_main_loop_unref(loop_);
  *alive_ = nullptr;
}

Result<void> GtkShell::show() {
  if (window_) return fail("the window is already shown");
  // A fresh secret on each show; the page learns it only through the user script injected below.
  Result<std::string> secret = randomToken();
  if (!secret) return fail(secret.error());
  secret_ = *secret;

  // With no data directory the store is ephemeral, and nothing the page saves outlives the
  // process.
  WebKitWebsiteDataManager* data =
      options_.dataDirectory.empty()
          ? webkit_website_data_manager_new_ephemeral()
          : webkit_website_data_manager_new("base-data-directory", options_.dataDirectory.c_str(),
                                            "base-cache-directory", options_.cacheDirectory.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_register_uri_scheme(
      context, std::string(kScheme).c_str(), answerScheme, new StaticFiles(files_),
      +[](gpointer files) { delete static_cast<StaticFiles*>(files); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // The scheme is registered as secure and CORS-enabled in the context's security manager,
  // alongside its registration for answers above.
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kScheme).c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(kScheme).c_str());

  contentManager_ = webkit_user_content_manager_new();
  WebKitUserScript* script =
      webkit_user_script_new(secretScript(secret_, options_.pageViews).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(contentManager_, script);
  webkit_user_script_unref(script);
  // The signal is connected before the handler name is registered, so a message posted as soon as
  // posting works already has a listener.
  g_signal_connect(contentManager_, "script-message-received::tovrel", G_CALLBACK(onScriptMessage), this);
  webkit_user_content_manager_register_script_message_handler(contentManager_, kHandlerName);

  view_ = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", contentManager_, nullptr));
  g_object_unref(context);  // the view keeps it
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, options_.developerTools);
  // The page's console on standard output, for diagnosing the page (TOVRELKIT_CONSOLE=1).
  if (const char* console = std::getenv("TOVRELKIT_CONSOLE"); console && std::string_view(console) == "1") {
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  }
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  // No accelerated compositing: a notebook page gains nothing visible from it, while the GL
  // compositor costs about 80 MiB over the window's processes and part of a second at start
  // (measured under Xvfb against a bare web view; canvas and WebGL stay available).
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_web_view_set_background_color(view_, &kBackground);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);
  g_signal_connect(view_, "notify::title", G_CALLBACK(onTitle), this);
  // A front end that loads again (a restart after a freeze) numbers its pages afresh: the page
  // views of the one before go with it.
  g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                     if (event == WEBKIT_LOAD_STARTED) static_cast<GtkShell*>(self)->pageViews_.reset();
                   }),
                   this);

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, options_.title.c_str());
  gtk_window_set_default_size(window_, options_.width, options_.height);
  GdkGeometry minimum{};
  minimum.min_width = options_.minWidth;
  minimum.min_height = options_.minHeight;
  gtk_window_set_geometry_hints(window_, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  if (!options_.iconName.empty()) gtk_window_set_icon_name(window_, options_.iconName.c_str());
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "window { background-color: rgb(30, 31, 36); }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_)), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  g_signal_connect(window_, "delete-event", G_CALLBACK(onDeleteEvent), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
  overlay_ = GTK_OVERLAY(gtk_overlay_new());
  gtk_container_add(GTK_CONTAINER(overlay_), GTK_WIDGET(view_));
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(overlay_));

  watchdog_ = std::make_unique<PageWatchdog>(view_, window_, std::string(kStartUri), options_.pageWatchdog);
  webkit_web_view_load_uri(view_, std::string(kStartUri).c_str());
  gtk_widget_show_all(GTK_WIDGET(window_));
  return {};
}

void GtkShell::run() {
  // Without a shown window no loop is made, and run goes straight to the cleanup below.
  if (window_) {
    loop_ = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop_);
  }
  // The window is gone: let the calls that run finish, drop those still queued.
  choosers_.closeAll();
  if (pool_) {
    g_thread_pool_free(pool_, TRUE, TRUE);
    // Nulled after freeing so the destructor does not free the pool twice and handleMessage pushes
    // no more jobs.
    pool_ = nullptr;
  }
}

void GtkShell::present() {
  if (window_) gtk_window_present(window_);
}

void GtkShell::emit(std::string_view name, const nlohmann::json& payload) {
  // The event text is built on the calling thread; only its delivery runs on the main loop, and
  // only while the shell is alive.
  runOnMainLoop([alive = alive_, message = eventMessage(name, payload)]() mutable {
    if (GtkShell* live = *alive) live->deliver(std::move(message));
  });
}

Result<std::string> GtkShell::openFileDialog(const app::OpenDialogOptions& options) {
  return choosers_.open(window_, options);
}

Result<std::string> GtkShell::saveFileDialog(const app::SaveDialogOptions& options) {
  return choosers_.save(window_, options);
}

void GtkShell::quit() {
  // Set before the main-loop task runs, so deliver, handlePageOp, handleMessage and onDeleteEvent
  // stop at once, even before the window is destroyed.
  quitting_.store(true);
  runOnMainLoop([alive = alive_] {
    GtkShell* live = *alive;
    if (!live) return;
    live->choosers_.closeAll();
    if (live->window_) gtk_widget_destroy(GTK_WIDGET(live->window_));  // no close hook: it is decided
  });
}

void GtkShell::deliver(std::string message) {
  // view_ is null once the window is destroyed, and while quitting nothing more reaches the page.
  if (!view_ || quitting_.load()) return;
  webkit_web_view_evaluate_javascript(view_, receiveScript(message).c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

void GtkShell::deliverScript(const std::string& script) {
  if (!view_ || quitting_.load()) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void GtkShell::handlePageOp(const PageOp& op) {
  // Page views are made on the first page op, sharing the main view's web context and overlay;
  // their messages reach the page through deliverScript.
  if (!options_.pageViews || !view_ || !overlay_ || quitting_.load()) return;
  if (!pageViews_) {
    PageViewOptions pageOptions;
    pageOptions.developerTools = options_.developerTools;
    const char* console = std::getenv("TOVRELKIT_CONSOLE");
    pageOptions.consoleToStdout = console && std::string_view(console) == "1";
    pageViews_ = std::make_unique<PageViews>(
        webkit_web_view_get_context(view_), overlay_, view_, pageOptions,
        [this](std::int64_t page, std::string json) { deliverScript(pageReceiveScript(page, json)); });
  }
  pageViews_->handle(op);
}

void GtkShell::handleMessage(const std::string& json) {
  std::optional<BridgeMessage> message = parseBridgeMessage(json, secret_);
  if (!message) return;  // no or a wrong secret, or malformed: not a word back
  // Page ops and openURL are handled here on the main loop; only calls go to the pool.
  if (auto* page = std::get_if<PageOp>(&*message)) {
    handlePageOp(*page);
    return;
  }
  if (auto* open = std::get_if<OpenUrlMessage>(&*message)) {
    GError* error = nullptr;
    // A failed launch only logs a warning; the page gets no answer for openURL either way.
    if (!g_app_info_launch_default_for_uri(open->url.c_str(), nullptr, &error)) {
      g_warning("cannot open %s in the system browser: %s", open->url.c_str(), error ? error->message : "");
      g_clear_error(&error);
    }
    return;
  }
  // Once run has freed the pool, or while quitting, a call is dropped and the page gets no reply
  // for its id.
  if (!pool_ || quitting_.load()) return;
  // The job holds alive_ and the call moved out of the variant; the pool thread takes ownership
  // and deletes it.
  g_thread_pool_push(pool_, new CallJob{alive_, std::get<CallMessage>(std::move(*message))}, nullptr);
}

void GtkShell::onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // The posted value is turned back into JSON text for parseBridgeMessage; a value that yields no
  // text is ignored.
  gchar* json = jsc_value_to_json(value, 0);
  if (!json) return;
  std::string text(json);
  g_free(json);
  static_cast<GtkShell*>(self)->handleMessage(text);
}

gboolean GtkShell::onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  // While not quitting, a close hook that reports a block keeps the window open and asks the page;
  // a window with no hook closes at once.
  if (!shell->quitting_.load() && shell->options_.closeBlocked && shell->options_.closeBlocked()) {
    shell->emit("close-requested", nullptr);
    return TRUE;  // the window stays; the page asks the user and calls confirmClose
  }
  return FALSE;
}

void GtkShell::onDestroy(GtkWidget*, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  shell->choosers_.closeAll();  // no dialog may come up for a window that is gone
  shell->watchdog_.reset();     // before the view goes
  shell->pageViews_.reset();
  shell->overlay_ = nullptr;
  shell->window_ = nullptr;
  shell->view_ = nullptr;
  // Ending the loop lets run() return and drain the pool.
  if (shell->loop_) g_main_loop_quit(shell->loop_);
}

gboolean GtkShell::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // Only the main frame's main resource is checked: subframes and subresources load freely,
    // while the top frame may show only addresses isApplicationUri accepts.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    const gchar* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    if (uri && isApplicationUri(uri)) return FALSE;
    webkit_policy_decision_ignore(decision);  // the top frame shows the application only
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);  // no second window; addresses go through openURL
    return TRUE;
  }
  return FALSE;
}

// Returning null refuses every new view a page asks for.
GtkWidget* GtkShell::onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void GtkShell::onTitle(GObject*, GParamSpec*, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  if (!shell->window_ || !shell->view_) return;
  const gchar* title = webkit_web_view_get_title(shell->view_);
  // A missing or empty page title falls back to the configured window title.
  gtk_window_set_title(shell->window_, title && *title ? title : shell->options_.title.c_str());
}

}  // namespace tovrel::shell::gtk
