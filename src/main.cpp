// Process entry.
//
//   tovrelkit [PATH]                             the desktop application (serve mode until the
//                                                desktop window exists)
//   tovrelkit --serve [--port N] [--no-open] [PATH]
//                                                the application without a window: the front
//                                                end and the service over HTTP on 127.0.0.1
//   tovrelkit --gocell-worker                    the Go cell worker (replaced by tovrelkit-helper gocell-worker)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "app/method_table.h"
#include "app/notebook.h"
#include "core/gocell/helper_path.h"
#include "shell/http/serve_shell.h"

extern char** environ;

namespace {

struct CommandLine {
  bool serve = false;
  bool openBrowser = true;
  int port = 0;
  std::string path;  // the document path as given, or empty
};

constexpr std::string_view kUsage =
    "usage: tovrelkit [PATH]\n"
    "       tovrelkit --serve [--port N] [--no-open] [PATH]\n";

// Parses the arguments after the executable; an error text for a malformed command line.
std::optional<std::string> parse(const std::vector<std::string_view>& args, CommandLine& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--serve") {
      out.serve = true;
    } else if (arg == "--no-open") {
      out.openBrowser = false;
    } else if (arg == "--port") {
      if (i + 1 >= args.size()) return "--port needs a number";
      std::string_view value = args[++i];
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out.port);
      if (error != std::errc() || end != value.data() + value.size() || out.port < 0 || out.port > 65535)
        return "--port needs a number between 0 and 65535, not \"" + std::string(value) + "\"";
    } else if (arg.starts_with("--")) {
      return "unknown option " + std::string(arg);
    } else if (out.path.empty()) {
      out.path = arg;  // only the first path counts
    }
  }
  return std::nullopt;
}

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

int serve(const CommandLine& commandLine) {
  tovrel::app::NotebookOptions options;
  options.initialPath = absolutePath(commandLine.path);
  tovrel::app::Notebook notebook(std::move(options));
  tovrel::app::MethodTable methods(notebook);

  tovrel::shell::http::ServeOptions serveOptions;
  serveOptions.port = commandLine.port;
  tovrel::shell::http::ServeShell shell(methods, serveOptions);
  notebook.attachShell(&shell);
  auto started = shell.start();
  if (!started) {
    std::cerr << "TovrelKit: " << started.error() << "\n";
    return 1;
  }
  shell.stopOnSignals();
  std::cout << "TovrelKit serving on " << shell.url() << std::endl;
  if (commandLine.openBrowser) openInBrowser(shell.url());
  shell.run();
  notebook.attachShell(nullptr);
  notebook.ServiceShutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--gocell-worker") return tovrel::gocell::ExecGoWorker();
  CommandLine commandLine;
  if (auto error = parse(args, commandLine)) {
    std::cerr << "TovrelKit: " << *error << "\n" << kUsage;
    return 2;
  }
  // The desktop window is not built yet: every start serves the application over HTTP.
  return serve(commandLine);
}
