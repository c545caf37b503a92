#include "shell/gtk/page_views.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tovrel::shell::gtk {
namespace {

constexpr const char* kPageHandlerName = "tovrelPage";
// Marks a web view as a page view (object data), for the scheme handler and the tests.
constexpr const char* kPageViewMark = "tovrel-page-view";
// The base of every page document: no origin of its own, nothing relative resolves.
constexpr const char* kBlankBase = "about:blank";

bool startsWith(const gchar* text, std::string_view prefix) {
  return text && std::string_view(text).starts_with(prefix);
}

}  // namespace

struct PageViews::Page {
  PageViews* owner = nullptr;
  std::int64_t id = 0;
  WebKitWebView* view = nullptr;  // made on the first load
  WebKitUserContentManager* content = nullptr;
  PagePlacement placement;
  // Set from a load the shell starts until it commits: the one navigation the view may make.
  bool loadDue = false;
};

PageViews::PageViews(WebKitWebContext* context, GtkOverlay* overlay, WebKitWebView* appView, PageViewOptions options,
                     MessageSink sink)
    : context_(context), overlay_(overlay), appView_(appView), options_(options), sink_(std::move(sink)) {
  g_object_ref(context_);
  positionHandler_ = g_signal_connect(overlay_, "get-child-position", G_CALLBACK(onChildPosition), this);
}

PageViews::~PageViews() {
  while (!pages_.empty()) close(pages_.begin()->first);
  if (positionHandler_) g_signal_handler_disconnect(overlay_, positionHandler_);
  g_object_unref(context_);
}

bool PageViews::isPageView(WebKitWebView* view) {
  return view && g_object_get_data(G_OBJECT(view), kPageViewMark) != nullptr;
}

WebKitWebView* PageViews::viewForTests(std::int64_t page) const {
  auto found = pages_.find(page);
  return found == pages_.end() ? nullptr : found->second->view;
}

void PageViews::handle(const PageOp& op) {
  switch (op.kind) {
    case PageOp::Kind::Load: load(pageOf(op.page), op.text); break;
    case PageOp::Kind::Post:
      if (auto found = pages_.find(op.page); found != pages_.end()) post(*found->second, op.text);
      break;
    case PageOp::Kind::Place: place(pageOf(op.page), op.placement); break;
    case PageOp::Kind::Close: close(op.page); break;
  }
}

PageViews::Page& PageViews::pageOf(std::int64_t id) {
  auto& slot = pages_[id];
  if (!slot) {
    slot = std::make_unique<Page>();
    slot->owner = this;
    slot->id = id;
  }
  return *slot;
}

void PageViews::createView(Page& page) {
  page.content = webkit_user_content_manager_new();
  WebKitUserScript* channel =
      webkit_user_script_new(pageChannelScript(kPageHandlerName).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(page.content, channel);
  webkit_user_script_unref(channel);
  g_signal_connect(page.content, "script-message-received::tovrelPage", G_CALLBACK(onMessage), &page);
  webkit_user_content_manager_register_script_message_handler(page.content, kPageHandlerName);

  // No related view: WebKit gives an unrelated view a web process of its own.
  page.view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", page.content, nullptr));
  g_object_set_data(G_OBJECT(page.view), kPageViewMark, GINT_TO_POINTER(1));
  WebKitSettings* settings = webkit_web_view_get_settings(page.view);
  webkit_settings_set_enable_developer_extras(settings, options_.developerTools);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, options_.consoleToStdout);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  // As the application's view: no GL compositor for a page of a notebook.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(page.view, "decide-policy", G_CALLBACK(onDecidePolicy), &page);
  g_signal_connect(page.view, "create", G_CALLBACK(onCreate), nullptr);
  g_signal_connect(page.view, "load-failed", G_CALLBACK(onLoadFailed), nullptr);
  if (!options_.developerTools) g_signal_connect(page.view, "context-menu", G_CALLBACK(onContextMenu), nullptr);
  g_signal_connect(page.view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event == WEBKIT_LOAD_COMMITTED) static_cast<Page*>(data)->loadDue = false;
                   }),
                   &page);
  gtk_widget_set_halign(GTK_WIDGET(page.view), GTK_ALIGN_START);
  gtk_widget_set_valign(GTK_WIDGET(page.view), GTK_ALIGN_START);
  gtk_overlay_add_overlay(overlay_, GTK_WIDGET(page.view));
  applyPlacement(page);
}

void PageViews::load(Page& page, const std::string& html) {
  if (!page.view) {
    createView(page);
  } else if (!webkit_web_view_get_is_web_process_responsive(page.view)) {
    // A page that stopped answering cannot take a load: its process goes, the load gets a new one.
    webkit_web_view_terminate_web_process(page.view);
  }
  page.loadDue = true;
  webkit_web_view_load_html(page.view, html.c_str(), kBlankBase);
}

void PageViews::post(Page& page, const std::string& json) {
  if (!page.view) return;
  webkit_web_view_evaluate_javascript(page.view, pageDeliverScript(json).c_str(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

void PageViews::place(Page& page, const PagePlacement& placement) {
  page.placement = placement;
  if (page.view) applyPlacement(page);
}

void PageViews::applyPlacement(Page& page) {
  const PagePlacement& where = page.placement;
  bool visible = where.shown && where.width >= 1 && where.height >= 1;
  gtk_widget_set_visible(GTK_WIDGET(page.view), visible);
  if (visible) gtk_widget_queue_resize(GTK_WIDGET(page.view));
}

void PageViews::close(std::int64_t id) {
  auto found = pages_.find(id);
  if (found == pages_.end()) return;
  std::unique_ptr<Page> page = std::move(found->second);
  pages_.erase(found);
  if (!page->view) return;
  g_signal_handlers_disconnect_by_data(page->content, page.get());
  webkit_user_content_manager_unregister_script_message_handler(page->content, kPageHandlerName);
  g_signal_handlers_disconnect_by_data(page->view, page.get());
  // The process may be spinning: it is ended rather than asked to close its page.
  webkit_web_view_terminate_web_process(page->view);
  gtk_widget_destroy(GTK_WIDGET(page->view));
  g_object_unref(page->content);
}

void PageViews::onMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* page = static_cast<Page*>(data);
  gchar* json = jsc_value_to_json(webkit_javascript_result_get_js_value(result), 0);
  if (!json) return;
  std::string text(json);
  g_free(json);
  page->owner->sink_(page->id, std::move(text));
}

gboolean PageViews::onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
  auto* page = static_cast<Page*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // A navigation of the page itself that reached a response (http, data:, blob:, file:): only
    // the shell's own load gets this far; frames inside the page load what they like.
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response) || page->loadDue) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Navigation actions (of the page and of frames in it; WebKit does not say which). Reloads and
  // history steps would leave the page document; the blank address is the page's own, which it
  // may reach only through the shell's load; a move within the document (#part) stays.
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  bool refused = false;
  if (kind == WEBKIT_NAVIGATION_TYPE_RELOAD || kind == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD ||
      kind == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED) {
    refused = true;
  } else if (startsWith(uri, "about:blank") && !page->loadDue) {
    const gchar* current = webkit_web_view_get_uri(view);
    refused = !(startsWith(uri, "about:blank#") && current && std::string_view(current).starts_with("about:blank"));
  }
  if (!refused) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* PageViews::onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean PageViews::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer) {
  return TRUE;  // a refused navigation leaves the page as it was, with no error page over it
}

gboolean PageViews::onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  // Keep copy and paste, drop the entries that navigate (back, forward, reload, open link ...).
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* item = items; item; item = item->next) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    switch (webkit_context_menu_item_get_stock_action(entry)) {
      case WEBKIT_CONTEXT_MENU_ACTION_COPY:
      case WEBKIT_CONTEXT_MENU_ACTION_CUT:
      case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
      case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL: break;
      default: webkit_context_menu_remove(menu, entry);
    }
  }
  g_list_free(items);
  return webkit_context_menu_get_n_items(menu) == 0;  // nothing left: no menu at all
}

gboolean PageViews::onChildPosition(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation, gpointer self) {
  auto* views = static_cast<PageViews*>(self);
  for (const auto& [id, page] : views->pages_) {
    if (GTK_WIDGET(page->view) != child) continue;
    // CSS pixels of the application page → widget pixels: the application view's zoom.
    double zoom = webkit_web_view_get_zoom_level(views->appView_);
    const PagePlacement& where = page->placement;
    allocation->x = static_cast<int>(std::lround(where.x * zoom));
    allocation->y = static_cast<int>(std::lround(where.y * zoom));
    allocation->width = std::max(1, static_cast<int>(std::lround(where.width * zoom)));
    allocation->height = std::max(1, static_cast<int>(std::lround(where.height * zoom)));
    return TRUE;
  }
  return FALSE;
}

}  // namespace tovrel::shell::gtk
