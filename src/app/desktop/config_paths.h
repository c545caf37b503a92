// Per-user places: the configuration directory (recent list, crash backup), the cache
// directory (library modules, PHP runtime) and the data home (file association). Computed
// from the environment on each call; nothing is created here.
#pragma once

#include <filesystem>
#include <optional>

namespace tovrel::app {

// $TOVRELKIT_CONFIG when set and not empty; else $XDG_CONFIG_HOME/Tovrelkit (an absolute
// XDG_CONFIG_HOME only); else $HOME/.config/Tovrelkit; nothing when HOME is not set either.
std::optional<std::filesystem::path> configDir();

// configDir()/recent.json; nothing when there is no configuration directory.
std::optional<std::filesystem::path> recentFilesPath();

// The crash backup: `overridePath` when it is not empty; else the directory of the recent
// list joined with "backup.json"; nothing when there is no recent list either.
std::optional<std::filesystem::path> backupPath(const std::filesystem::path& overridePath,
                                                const std::optional<std::filesystem::path>& recentFilesPath);

// $XDG_CACHE_HOME/Tovrelkit (absolute only), else $HOME/.cache/Tovrelkit, else the
// temporary directory joined with "Tovrelkit".
std::filesystem::path cacheDir();

// cacheDir()/libs: the library module cache.
std::filesystem::path libsCacheDir();

// cacheDir()/php: the PHP runtime.
std::filesystem::path phpCacheDir();

// The user's data home (where the file association lives): $XDG_DATA_HOME (absolute only),
// else $HOME/.local/share; nothing when HOME is not set either.
std::optional<std::filesystem::path> dataHome();

}  // namespace tovrel::app
