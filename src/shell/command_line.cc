/*
 * Turns the argument list into a CommandLine. parseCommandLine sends a list that starts with "run"
 * to parseRun, which treats unknown options and extra files as errors. Otherwise it sets flags,
 * reads --port, collects unknown "--" options and keeps the first other argument as the path. Both
 * fill the caller's CommandLine and return either an error text or nullopt. The usage and help
 * texts are constants returned as views.
 */
#include "shell/command_line.h"

#include <charconv>

namespace tovrel::shell {

namespace {

constexpr std::string_view kUsage =
    "usage: tovrelkit [PATH]\n"
    "       tovrelkit --serve [--port N] [--no-open] [PATH]\n"
    "       tovrelkit run FILE [--json] [--keep-going]\n"
    "       tovrelkit --help | --version\n";

constexpr std::string_view kHelp =
    "usage: tovrelkit [PATH]\n"
    "       tovrelkit --serve [--port N] [--no-open] [PATH]\n"
    "       tovrelkit run FILE [--json] [--keep-going]\n"
    "       tovrelkit --help | --version\n"
    "\n"
    "TovrelKit is a notebook: one Markdown file with runnable cells of SQL, CSV, HTML, CSS,\n"
    "JavaScript, Go and PHP.\n"
    "\n"
    "  PATH          open this notebook (.tovrel, .md, .markdown) in the window; when TovrelKit\n"
    "                already runs, the running window opens it\n"
    "  --serve       no window: serve the application on http://127.0.0.1 and open it in the\n"
    "                browser\n"
    "  --port N      with --serve: listen on port N (default: a free port)\n"
    "  --no-open     with --serve: only print the address, do not open the browser\n"
    "  run FILE      run the notebook's SQL, CSV, Go and PHP cells from top to bottom without a\n"
    "                window, as Run all does, and print each cell's outcome; HTML, CSS and\n"
    "                JavaScript cells need a browser and are listed as skipped\n"
    "  --json        with run: one JSON object per cell and line instead of text\n"
    "  --keep-going  with run: go on after a failing cell instead of stopping there\n"
    "  --help        print this help and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "run exits with 0 when every cell ended ok, 1 when a cell failed, 2 when the file cannot be\n"
    "read (and 2 for a command line it does not understand).\n";

// The arguments after "run".
std::optional<std::string> parseRun(const std::vector<std::string_view>& args, CommandLine& out) {
  out.run = true;
  bool secondFile = false;
  std::optional<std::string> unknown;
  // Starts at 1 to skip "run" itself.
  for (size_t i = 1; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--json") {
      out.json = true;
    } else if (arg == "--keep-going") {
      out.keepGoing = true;
    } else if (arg == "--help") {
      out.help = true;
    } else if (arg == "--version") {
      out.version = true;
    } else if (arg.starts_with("-") && arg != "-") {
      if (!unknown) unknown = "run does not know the option " + std::string(arg);
    } else if (out.path.empty()) {
      out.path = arg;
    } else {
      secondFile = true;
    }
  }
  // --help and --version take precedence over any error, so "run --bogus --help" still prints the
  // help.
  if (out.help || out.version) return std::nullopt;
  if (unknown) return unknown;
  if (out.path.empty()) return "run needs a notebook file";
  if (secondFile) return "run takes one notebook file; run several with a shell loop";
  return std::nullopt;
}

}  // namespace

bool isGoWorker(const std::vector<std::string_view>& args) { return !args.empty() && args[0] == "--gocell-worker"; }

std::optional<std::string> parseCommandLine(const std::vector<std::string_view>& args, CommandLine& out) {
  if (!args.empty() && args[0] == "run") return parseRun(args, out);
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--serve") {
      out.serve = true;
    } else if (arg == "--no-open") {
      out.openBrowser = false;
    } else if (arg == "--help") {
      out.help = true;
    } else if (arg == "--version") {
      out.version = true;
    } else if (arg == "--port") {
      // The value is the next argument, consumed here so that it is never taken as the path.
      if (i + 1 >= args.size()) return "--port needs a number";
      std::string_view value = args[++i];
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out.port);
      // from_chars must use the whole value and stay in range: "8080" passes, while "8080x", "-1"
      // and "70000" fail.
      if (error != std::errc() || end != value.data() + value.size() || out.port < 0 || out.port > 65535)
        return "--port needs a number between 0 and 65535, not \"" + std::string(value) + "\"";
    } else if (arg.starts_with("--")) {
      out.ignored.emplace_back(arg);
    } else if (out.path.empty()) {
      // Single-dash arguments such as "-v" also land here, because outside run only "--" marks an
      // option.
      out.path = arg;  // only the first path counts
    }
  }
  return std::nullopt;
}

std::string_view usageText() { return kUsage; }

std::string_view helpText() { return kHelp; }

}  // namespace tovrel::shell
