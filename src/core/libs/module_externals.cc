#include "core/libs/module_externals.h"

#include <nlohmann/json.hpp>

namespace tovrel::libs {

std::optional<std::vector<std::string>> externalKeys(std::string_view module) {
  constexpr std::string_view kStart = "/* tovrelkit:externals ";
  constexpr std::string_view kEnd = " */\n";
  if (!module.starts_with(kStart)) return std::nullopt;
  size_t end = module.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view line = module.substr(0, end + 1);
  if (!line.ends_with(kEnd)) return std::nullopt;
  std::string_view list = line.substr(kStart.size(), line.size() - kStart.size() - kEnd.size());
  // Parsing without exceptions yields a discarded value on bad JSON, which then fails the array
  // check.
  nlohmann::json json = nlohmann::json::parse(list, nullptr, /*allow_exceptions=*/false);
  if (!json.is_array()) return std::nullopt;
  std::vector<std::string> keys;
  for (const nlohmann::json& key : json) {
    if (!key.is_string()) return std::nullopt;
    keys.push_back(key.get<std::string>());
  }
  return keys;
}

}  // namespace tovrel::libs
