// The command line of the application (not of the Go cell worker, which isGoWorker tells
// apart before anything else runs):
//
//   tovrelkit [PATH]
//   tovrelkit --serve [--port N] [--no-open] [PATH]
//
// Only the first argument that is not an option is the document path; further ones are
// ignored. Options of our own are --serve, --port N and --no-open; any other argument that
// begins with "--" is ignored (and reported by the caller), so that a later start with an
// argument this version does not know still hands its path to the running instance.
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
};

// Whether the process is the Go cell worker: its first argument (after the executable) is
// exactly "--gocell-worker". "x --gocell-worker" is the application with the path x.
bool isGoWorker(const std::vector<std::string_view>& args);

// Parses the arguments after the executable into out; an error text only for a malformed value
// of --port.
std::optional<std::string> parseCommandLine(const std::vector<std::string_view>& args, CommandLine& out);

}  // namespace tovrel::shell
