/*
 * Converts a hand-over to and from one JSON line, and turns its arguments into absolute document
 * paths. Decoding rejects anything that does not match the expected shape.
 */
#include "shell/instance/handover.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace tovrel::shell {

std::vector<std::string> handoverPaths(const Handover& handover) {
  std::vector<std::string> paths;
  // Index 0 is the executable, so it is skipped.
  for (size_t i = 1; i < handover.args.size(); ++i) {
    const std::string& arg = handover.args[i];
    if (arg.empty() || arg.starts_with("-")) continue;
    std::filesystem::path path(arg);
    // For example, "../b.tovrel" with cwd "/home/a/docs" becomes "/home/a/b.tovrel" after
    // lexically_normal.
    if (path.is_relative()) path = std::filesystem::path(handover.workingDirectory) / path;
    paths.push_back(path.lexically_normal().string());
  }
  return paths;
}

std::string encodeHandover(const Handover& handover) {
  nlohmann::json line = {{"args", handover.args}, {"cwd", handover.workingDirectory}};
  // Replace invalid UTF-8 rather than throw: a path of stray bytes still goes across, and the
  // page reports that it cannot open it.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<Handover> decodeHandover(std::string_view line) {
  // Without exceptions, a parse error gives a discarded value, which is not an object and so
  // yields nullopt.
  nlohmann::json value = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!value.is_object()) return std::nullopt;
  auto args = value.find("args");
  auto cwd = value.find("cwd");
  if (args == value.end() || !args->is_array() || cwd == value.end() || !cwd->is_string()) return std::nullopt;
  Handover handover;
  for (const nlohmann::json& arg : *args) {
    // A single non-string argument rejects the whole line.
    if (!arg.is_string()) return std::nullopt;
    handover.args.push_back(arg.get<std::string>());
  }
  handover.workingDirectory = cwd->get<std::string>();
  return handover;
}

}  // namespace tovrel::shell
