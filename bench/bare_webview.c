// The platform's floor for the desktop start benchmark (desktop_start.sh): a bare GTK 3 window
// with one WebKitGTK web view that shows a static page from a custom scheme, as TovrelKit's
// window shows its front end, and nothing else: no service, no bound handlers, no settings.
//
// The page has text, headings and coloured cards, so the screenshot poll of the benchmark sees
// it appear the same way it sees TovrelKit's start page. The window is titled "Bare web view".
#include <string.h>
#include <webkit2/webkit2.h>

static const char kPage[] =
    "<!doctype html><html><head><meta charset=utf-8><style>"
    "body{margin:0;font:15px system-ui,sans-serif;background:#1e1f24;color:#e8e8ea}"
    "header{height:48px;background:#26272d;border-bottom:1px solid #3a3b42;padding:12px 16px}"
    "main{padding:40px;display:grid;grid-template-columns:repeat(4,1fr);gap:16px}"
    ".card{padding:18px;border-radius:8px;border:1px solid #3a3b42}"
    ".a{background:#2b5fd9}.b{background:#1f9d6a}.c{background:#c7541f}.d{background:#8a3fd1}"
    "h1{font-size:28px;grid-column:1/-1}p{color:#a8a9b0}"
    "</style></head><body><header><b>Bare web view</b></header><main>"
    "<h1>A static page of the same kind</h1>"
    "<div class='card a'>SQL<p>Queries on a database of its own</p></div>"
    "<div class='card b'>CSV<p>Tables from text</p></div>"
    "<div class='card c'>HTML<p>A live page beside the text</p></div>"
    "<div class='card d'>Go<p>Run in a worker</p></div>"
    "<p>Recent files, a search box and a welcome text would stand here.</p>"
    "</main></body></html>";

static void answer(WebKitURISchemeRequest* request, gpointer unused) {
  (void)unused;
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, NULL);
  webkit_uri_scheme_request_finish(request, stream, sizeof kPage - 1, "text/html");
  g_object_unref(stream);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "bare", answer, NULL, NULL);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, NULL));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare web view");
  gtk_window_set_default_size(GTK_WINDOW(window), 1400, 900);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://page/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
