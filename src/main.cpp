// Process entry.
//
//   tovrelkit [PATH]                             the desktop application (serve mode when no
//                                                display can be opened)
//   tovrelkit --serve [--port N] [--no-open] [PATH]
//                                                the application without a window: the front
//                                                end and the service over HTTP on 127.0.0.1
//   tovrelkit run FILE [--json] [--keep-going]   the notebook's cells run without a window (no
//                                                display, no front end, no HTTP server); see
//                                                app/headless/run_file.h
//   tovrelkit --help | --version
//   tovrelkit --gocell-worker                    the Go cell worker (replaced by tovrelkit-helper gocell-worker)
#include <glib-unix.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "app/binding/method_table.h"
#include "app/headless/run_file.h"
#include "app/notebook/notebook.h"
#include "core/gocell/helper_path.h"
#include "app/desktop/desktop.h"
#include "shell/command_line.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/gtk/main_loop.h"
#include "shell/http/serve_shell.h"
#include "shell/instance/single_instance.h"

extern char** environ;

namespace {

using tovrel::shell::CommandLine;

// The path made absolute against the working directory, or empty when that fails.
std::string absolutePath(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return {};
  return absolute.lexically_normal().string();
}

// Opens the address in the system browser without waiting for it; the address goes to
// xdg-open as one argument, never through a shell.
void openInBrowser(const std::string& url) {
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    std::cerr << "TovrelKit: could not start xdg-open; open the address above in a browser\n";
    return;
  }
  // Reap the child when it ends so that it does not linger as a zombie.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

// Runs in the first instance for each later start: queue its documents, tell the page.
void takeHandover(tovrel::app::Notebook& notebook, tovrel::app::Shell& shell, const tovrel::shell::Handover& handover) {
  for (std::string& path : tovrel::shell::handoverPaths(handover)) notebook.queueOpen(std::move(path));
  shell.emit("open-requests", nullptr);
}

int serve(const CommandLine& commandLine, std::unique_ptr<tovrel::shell::SingleInstance> instance) {
  tovrel::app::NotebookOptions options;
  options.initialPath = absolutePath(commandLine.path);
  tovrel::app::Notebook notebook(std::move(options));
  tovrel::app::MethodTable methods(notebook);

  tovrel::shell::http::ServeOptions serveOptions;
  serveOptions.port = commandLine.port;
  tovrel::shell::http::ServeShell shell(methods, serveOptions);
  notebook.attachShell(&shell);
  notebook.serviceStartup();
  auto started = shell.start();
  if (!started) {
    std::cerr << "TovrelKit: " << started.error() << "\n";
    return 1;
  }
  shell.stopOnSignals();
  if (instance) instance->listen([&](tovrel::shell::Handover handover) { takeHandover(notebook, shell, handover); });
  std::cout << "TovrelKit serving on " << shell.url() << std::endl;
  if (commandLine.openBrowser) openInBrowser(shell.url());
  shell.run();
  instance.reset();  // no hand-over reaches the service once it shuts down
  notebook.attachShell(nullptr);
  notebook.serviceShutdown();
  return 0;
}

// The desktop application: the window with the front end. Main thread, after gtk_init.
int desktop(const CommandLine& commandLine, std::unique_ptr<tovrel::shell::SingleInstance> instance) {
  namespace gtk = tovrel::shell::gtk;
  tovrel::app::NotebookOptions options;
  options.initialPath = absolutePath(commandLine.path);
  tovrel::app::Notebook notebook(std::move(options));
  tovrel::app::MethodTable methods(notebook);

  gtk::GtkShellOptions shellOptions;
  shellOptions.closeBlocked = [&notebook] { return notebook.blockClose(); };
  // Local storage (the page's settings) lives with the configuration, so that it survives a
  // restart and tests with their own configuration directory start afresh.
  if (std::optional<std::filesystem::path> config = tovrel::app::platformDesktop().configDir()) {
    shellOptions.dataDirectory = (*config / "webview").string();
    shellOptions.cacheDirectory = (tovrel::app::platformDesktop().cacheDir() / "webview").string();
  }
#ifndef NDEBUG
  shellOptions.developerTools = true;  // debug builds only: the inspector sees the secret
#endif
  gtk::GtkShell shell(methods, std::move(shellOptions));
  notebook.attachShell(&shell);
  notebook.serviceStartup();
  if (instance) {
    // Hand-overs wait on the main loop, which runs only once the window exists.
    instance->listen([&](tovrel::shell::Handover handover) {
      gtk::runOnMainLoop([&, handover = std::move(handover)] {
        shell.present();
        takeHandover(notebook, shell, handover);
      });
    });
  }
  auto quitOnSignal = +[](gpointer data) -> gboolean {
    static_cast<gtk::GtkShell*>(data)->quit();
    return G_SOURCE_CONTINUE;
  };
  guint interrupt = g_unix_signal_add(SIGINT, quitOnSignal, &shell);
  guint terminate = g_unix_signal_add(SIGTERM, quitOnSignal, &shell);

  int status = 0;
  if (tovrel::Result<void> shown = shell.show(); !shown) {
    std::cerr << "TovrelKit: " << shown.error() << "\n";
    status = 1;
  } else {
    shell.run();
  }
  g_source_remove(interrupt);
  g_source_remove(terminate);
  instance.reset();
  notebook.attachShell(nullptr);
  notebook.serviceShutdown();
  return status;
}

// What a later start hands over: its command line without the value of --port (which is not
// a document), and its working directory.
tovrel::shell::Handover ownHandover(int argc, char** argv) {
  tovrel::shell::Handover handover;
  for (int i = 0; i < argc; ++i) {
    handover.args.emplace_back(argv[i]);
    if (std::string_view(argv[i]) == "--port" && i + 1 < argc) ++i;
  }
  std::error_code error;
  handover.workingDirectory = std::filesystem::current_path(error).string();
  return handover;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (tovrel::shell::isGoWorker(args)) return tovrel::gocell::execGoWorker();
  CommandLine commandLine;
  if (auto error = tovrel::shell::parseCommandLine(args, commandLine)) {
    std::cerr << "TovrelKit: " << *error << "\n" << tovrel::shell::usageText();
    return 2;
  }
  if (commandLine.help) {
    std::cout << tovrel::shell::helpText();
    return 0;
  }
  if (commandLine.version) {
    std::cout << "TovrelKit " << tovrel::app::kAppVersion << "\n";
    return 0;
  }
  // A headless run is a process of its own: it claims no instance and hands nothing over.
  if (commandLine.run) {
    tovrel::app::RunFileRequest request{commandLine.path, commandLine.json, commandLine.keepGoing};
    return tovrel::app::runNotebookFile(request, {}, std::cout, std::cerr);
  }
  for (const std::string& option : commandLine.ignored) std::cerr << "TovrelKit: ignoring unknown option " << option << "\n";

  // One instance per configuration directory: a later start hands over and ends.
  std::unique_ptr<tovrel::shell::SingleInstance> instance;
  if (std::optional<std::filesystem::path> config = tovrel::app::platformDesktop().configDir()) {
    auto claim = tovrel::shell::claimInstance(*config, ownHandover(argc, argv));
    if (!claim) {
      std::cerr << "TovrelKit: running without the one-instance check: " << claim.error() << "\n";
    } else if (claim->handedOver) {
      return 0;
    } else {
      instance = std::move(claim->instance);
    }
  }

  if (!commandLine.serve) {
    // The window's class and the icon name match the desktop entry (data/tovrelkit.desktop).
    g_set_prgname("tovrelkit");
    g_set_application_name("TovrelKit");
    if (gtk_init_check(nullptr, nullptr)) return desktop(commandLine, std::move(instance));
    std::cerr << "TovrelKit: no display could be opened; serving the application over HTTP instead\n";
  }
  return serve(commandLine, std::move(instance));
}
