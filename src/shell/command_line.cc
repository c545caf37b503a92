#include "shell/command_line.h"

#include <charconv>

namespace tovrel::shell {

bool isGoWorker(const std::vector<std::string_view>& args) { return !args.empty() && args[0] == "--gocell-worker"; }

std::optional<std::string> parseCommandLine(const std::vector<std::string_view>& args, CommandLine& out) {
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
      out.ignored.emplace_back(arg);
    } else if (out.path.empty()) {
      out.path = arg;  // only the first path counts
    }
  }
  return std::nullopt;
}

}  // namespace tovrel::shell
