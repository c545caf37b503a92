/*
 * Derives the per-user configuration, cache and data directories from environment variables on
 * every call, creating nothing. environment treats an unset and an empty variable alike, and
 * xdgBaseDir ignores relative values before falling back to HOME.
 */
#include "app/desktop/config_paths.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace tovrel::app {

namespace {

constexpr const char* kAppDirName = "Tovrelkit";

// The variable's value when it is set and not empty.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// An XDG base directory: the variable when it holds an absolute path (relative values are
// invalid and ignored), else $HOME joined with the fallback.
std::optional<std::filesystem::path> xdgBaseDir(const char* variable, const char* homeFallback) {
  // Indexing [0] is sound because environment never returns an empty string. Example:
  // XDG_CONFIG_HOME="cfg" with HOME=/home/u gives /home/u/.config.
  if (auto value = environment(variable); value && (*value)[0] == '/') {
    return std::filesystem::path(*value);
  }
  if (auto home = environment("HOME")) return std::filesystem::path(*home) / homeFallback;
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> configDir() {
  // TOVRELKIT_CONFIG is taken as given, even when relative.
  if (auto configured = environment("TOVRELKIT_CONFIG")) {
    return std::filesystem::path(*configured);
  }
  if (auto base = xdgBaseDir("XDG_CONFIG_HOME", ".config")) return *base / kAppDirName;
  return std::nullopt;
}

std::optional<std::filesystem::path> recentFilesPath() {
  if (auto dir = configDir()) return *dir / "recent.json";
  return std::nullopt;
}

std::optional<std::filesystem::path> backupPath(const std::filesystem::path& overridePath,
                                                const std::optional<std::filesystem::path>& recentFilesPath) {
  if (!overridePath.empty()) return overridePath;
  // Example: /home/u/.config/Tovrelkit/recent.json puts the backup at
  // /home/u/.config/Tovrelkit/backup.json.
  if (recentFilesPath) return recentFilesPath->parent_path() / "backup.json";
  return std::nullopt;
}

std::filesystem::path cacheDir() {
  if (auto base = xdgBaseDir("XDG_CACHE_HOME", ".cache")) return *base / kAppDirName;
  std::error_code error;
  std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  // cacheDir always has an answer: "/tmp" stands in when the temporary directory errors or is
  // empty.
  if (error || temporary.empty()) temporary = "/tmp";
  return temporary / kAppDirName;
}

std::filesystem::path libsCacheDir() { return cacheDir() / "libs"; }

std::filesystem::path phpCacheDir() { return cacheDir() / "php"; }

std::optional<std::filesystem::path> dataHome() { return xdgBaseDir("XDG_DATA_HOME", ".local/share"); }

}  // namespace tovrel::app
