// What a second start of the application hands to the running instance: its command line
// and its working directory, and which documents that asks the running instance to open.
//
// On the wire (the instance socket) a hand-over is one line of JSON:
//   {"args": ["/usr/bin/tovrelkit", "notes.tovrel"], "cwd": "/home/a"}\n
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel::shell {

struct Handover {
  std::vector<std::string> args;  // the whole command line; the first names the executable
  std::string workingDirectory;   // absolute
  bool operator==(const Handover&) const = default;
};

// The paths to queue, in order: the arguments after the first, without those that begin with
// "-", each relative one joined to the working directory. The second process is not asked
// whether the files exist: opening a missing file fails in the page, which says so.
std::vector<std::string> handoverPaths(const Handover& handover);

// The JSON line (with its "\n") for handover.
std::string encodeHandover(const Handover& handover);

// The hand-over of one line (without its "\n"); nullopt for anything but an object with an
// "args" array of strings and a "cwd" string.
std::optional<Handover> decodeHandover(std::string_view line);

}  // namespace tovrel::shell
