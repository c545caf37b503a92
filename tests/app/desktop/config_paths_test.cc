/*
 * Tests how configDir, recentFilesPath, backupPath, cacheDir and its libs and php subfolders
 * derive from environment variables. Each case sets or unsets its variables in a fresh ScopedEnv,
 * which the loop destroys before the next case. The recent and backup files sit in the config
 * directory, and a backup override bypasses it.
 */
#include "app/desktop/config_paths.h"

#include <gtest/gtest.h>

#include "test_support/scoped_env.h"

namespace tovrel::app {
namespace {

using Env = std::optional<std::string>;

// TOVRELKIT_CONFIG is taken as it is, even when relative; an empty value counts as unset;
// XDG_CONFIG_HOME must be absolute to count; an empty HOME gives no directory at all.
TEST(ConfigDir, PrefersTovrelkitConfigThenXdgThenHome) {
  struct Case {
    Env tovrelkitConfig, xdgConfigHome, home;
    std::optional<std::string> dir;
  } cases[] = {
      {"/cfg/tk", "/xdg", "/home/u", "/cfg/tk"},
      {"", "/xdg", "/home/u", "/xdg/Tovrelkit"},
      {std::nullopt, "/xdg", "/home/u", "/xdg/Tovrelkit"},
      {std::nullopt, "", "/home/u", "/home/u/.config/Tovrelkit"},
      {std::nullopt, "relative/xdg", "/home/u", "/home/u/.config/Tovrelkit"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.config/Tovrelkit"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, "", std::nullopt},
      {"rel/dir", std::nullopt, std::nullopt, "rel/dir"},
  };
  for (const Case& c : cases) {
    test_support::ScopedEnv env;
    env.Set("TOVRELKIT_CONFIG", c.tovrelkitConfig).Set("XDG_CONFIG_HOME", c.xdgConfigHome).Set("HOME", c.home);
    std::optional<std::filesystem::path> dir = configDir();
    std::optional<std::filesystem::path> recent = recentFilesPath();
    // Without a config directory there is also no recent list, and no default backup path.
    if (!c.dir) {
      EXPECT_FALSE(dir.has_value());
      EXPECT_FALSE(recent.has_value());
      EXPECT_FALSE(backupPath("", recent).has_value());
      continue;
    }
    ASSERT_TRUE(dir.has_value()) << *c.dir;
    EXPECT_EQ(dir->string(), *c.dir);
    EXPECT_EQ(recent->string(), *c.dir + "/recent.json");
    EXPECT_EQ(backupPath("", recent)->string(), *c.dir + "/backup.json");
    // A non-empty override is returned unchanged whatever the recent-files path is.
    EXPECT_EQ(backupPath("/elsewhere/b.json", recent)->string(), "/elsewhere/b.json");
  }
}

TEST(BackupPath, AnOverrideNeedsNoRecentList) {
  // The override alone decides the backup path; with no override and no recent list there is none.
  EXPECT_EQ(backupPath("/x/b.json", std::nullopt)->string(), "/x/b.json");
  EXPECT_FALSE(backupPath("", std::nullopt).has_value());
}

// Unlike configDir, cacheDir always yields a path. XDG_CACHE_HOME must be absolute, HOME is next,
// and the temporary directory is the last choice.
TEST(CacheDir, PrefersXdgThenHomeThenTheTemporaryDirectory) {
  struct Case {
    Env xdgCacheHome, home, tmpdir;
    const char* dir;
  } cases[] = {
      {"/xdgc", "/home/u", "/t", "/xdgc/Tovrelkit"},
      {"", "/home/u", "/t", "/home/u/.cache/Tovrelkit"},
      {"not/absolute", "/home/u", "/t", "/home/u/.cache/Tovrelkit"},
      {std::nullopt, std::nullopt, "/", "/Tovrelkit"},  // TMPDIR must exist
  };
  for (const Case& c : cases) {
    test_support::ScopedEnv env;
    env.Set("XDG_CACHE_HOME", c.xdgCacheHome).Set("HOME", c.home).Set("TMPDIR", c.tmpdir);
    EXPECT_EQ(cacheDir().string(), c.dir);
    EXPECT_EQ(libsCacheDir().string(), std::string(c.dir) + "/libs");
    EXPECT_EQ(phpCacheDir().string(), std::string(c.dir) + "/php");
  }
}

}  // namespace
}  // namespace tovrel::app
