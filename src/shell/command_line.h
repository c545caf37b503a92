// The command line of the application (not of the Go cell worker, which isGoWorker tells
// apart before anything else runs):
//
//   tovrelkit [PATH]
//   tovrelkit --serve [--port N] [--no-open] [PATH]
//   tovrelkit run FILE [--json] [--keep-going]
//   tovrelkit --help | --version
//
// Only the first argument that is not an option is the document path; further ones are
// ignored. Options of our own are --serve, --port N, --no-open, --help and --version; any other
// argument that begins with "--" is ignored (and reported by the caller), so that a later start
// with an argument this version does not know still hands its path to the running instance.
//
// "run" as the first argument is the headless run of one notebook file. It hands nothing over,
// so there a mistyped option or a second file is an error instead of being ignored: a check
// that runs something other than what was asked would pass for the wrong reason.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel::shell {

struct CommandLine {
  bool serve = false;
  bool openBrowser = true;
  int port = 0;
  std::string path;                  // the document path as given, or empty
  std::vector<std::string> ignored;  // unknown "--" options, in order
  bool help = false;                 // --help: print helpText() and end
  bool version = false;              // --version: print the version and end
  bool run = false;                  // "run FILE": run the notebook in path without a window
  bool json = false;                 // run: one JSON object per cell and line
  bool keepGoing = false;            // run: go on after a failing cell
};

// Whether the process is the Go cell worker: its first argument (after the executable) is
// exactly "--gocell-worker". "x --gocell-worker" is the application with the path x.
bool isGoWorker(const std::vector<std::string_view>& args);

// Parses the arguments after the executable into out. An error text for a malformed value of
// --port, and for "run" without exactly one file or with an option it does not know (unless
// --help or --version was given, which need no file).
std::optional<std::string> parseCommandLine(const std::vector<std::string_view>& args, CommandLine& out);

// The lines that say how to call the program (after an error).
std::string_view usageText();
// What --help prints: the usage, every option and command with what it does, the exit
// statuses of run.
std::string_view helpText();

}  // namespace tovrel::shell
