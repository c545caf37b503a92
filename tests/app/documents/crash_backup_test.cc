/*
 * Tests the crash backup helpers. backupPath puts the file in the configuration directory named by
 * TOVRELKIT_CONFIG. saveBackup writes the file with mode 0600 and creates missing parent
 * directories, while an empty text or clearBackup removes it. An empty location makes every call
 * report success, write failures carry the system message, and loadBackup reads a missing or
 * unreadable file as empty text.
 */
#include "app/documents/crash_backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/desktop/config_paths.h"
#include "test_support/file_modes.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

using test_support::currentUmask;
using test_support::modeOf;

namespace fs = std::filesystem;

// The variable names a directory two levels below the temp dir that does not exist yet, so saving
// must create both levels. With umask 022 each level gets 0755 & ~022 = 0755. The backup itself
// must be exactly 0600, with no umask applied, and no .tmp file may remain.
TEST(CrashBackup, LivesInTheConfigurationDirectoryNamedByTheEnvironment) {
  test_support::TempDir dir;
  fs::path config = dir.path() / "a" / "b";
  test_support::ScopedEnv env;
  env.Set("TOVRELKIT_CONFIG", config.string());
  std::optional<fs::path> backup = backupPath("", recentFilesPath());
  ASSERT_TRUE(backup.has_value());
  EXPECT_EQ(*backup, config / "backup.json");

  ASSERT_TRUE(saveBackup(*backup, "{\"docs\":[]}").ok());
  EXPECT_EQ(loadBackup(*backup), "{\"docs\":[]}");
  EXPECT_EQ(modeOf(*backup), 0600u);
  EXPECT_EQ(modeOf(config), 0755u & ~currentUmask());  // created with its parents, mode 755
  EXPECT_EQ(modeOf(dir.path() / "a"), 0755u & ~currentUmask());
  EXPECT_FALSE(fs::exists(backup->string() + ".tmp"));
}

// A stale .tmp file with mode 0666 must not pass its mode on, so the saved backup still ends up at
// 0600 and holds the new text.
TEST(CrashBackup, KeepsModeSixHundredOverALeftoverTemporaryFile) {
  test_support::TempDir dir;
  fs::path backup = dir.path() / "backup.json";
  std::ofstream(backup.string() + ".tmp") << "stale";
  fs::permissions(backup.string() + ".tmp", fs::perms(0666));
  ASSERT_TRUE(saveBackup(backup, "new").ok());
  EXPECT_EQ(modeOf(backup), 0600u);
  EXPECT_EQ(loadBackup(backup), "new");
}

TEST(CrashBackup, EmptyTextAndClearRemoveTheFile) {
  test_support::TempDir dir;
  fs::path backup = dir.path() / "backup.json";
  ASSERT_TRUE(saveBackup(backup, "state").ok());
  ASSERT_TRUE(saveBackup(backup, "").ok());
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_EQ(loadBackup(backup), "");

  ASSERT_TRUE(saveBackup(backup, "again").ok());
  ASSERT_TRUE(clearBackup(backup).ok());
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_TRUE(clearBackup(backup).ok());  // a missing file is no error
}

// An empty path means no location is known: all three calls report success and loading yields
// empty text.
TEST(CrashBackup, WithoutALocationEverythingSucceedsWithoutEffect) {
  EXPECT_TRUE(saveBackup("", "text").ok());
  EXPECT_EQ(loadBackup(""), "");
  EXPECT_TRUE(clearBackup("").ok());
}

// Placing the backup under a regular file makes the write fail, and the error must contain the
// system's "Not a directory" message. Loading a directory yields empty text rather than an error.
TEST(CrashBackup, ReportsWriteErrorsAndReadsUnreadableFilesAsEmpty) {
  test_support::TempDir dir;
  std::ofstream(dir.path() / "file") << "x";
  Result<void> saved = saveBackup(dir.path() / "file" / "backup.json", "text");
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().find("Not a directory"), std::string::npos) << saved.error();
  EXPECT_EQ(loadBackup(dir.path()), "");  // a directory
}

}  // namespace
}  // namespace tovrel::app
