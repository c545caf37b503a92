/*
 * Tests `replaceSharedFile`, which writes new bytes into a temporary file beside the target and
 * renames it over the target. Each test works inside a fresh TempDir. Success must leave the new
 * content and no temporary file. A failed rename must remove its temporary file and report an
 * error naming the rename. A missing parent folder must surface the system's own error text.
 */
#include "core/files/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "test_support/temp_dir.h"

namespace tovrel::files {
namespace {

namespace fs = std::filesystem;

// The names are sorted so the comparison does not depend on the order in which the directory lists
// its entries.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Reads in binary mode so the bytes are compared exactly as written.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ReplaceSharedFile, ReplacesTheFileAndLeavesNoTemporaryFile) {
  test_support::TempDir dir;
  fs::path file = dir.path() / "module.mjs";
  std::ofstream(file) << "old";
  ASSERT_TRUE(replaceSharedFile(file, "new", 0644).ok());
  EXPECT_EQ(contentOf(file), "new");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"module.mjs"});
}

// A non-empty directory at the target makes the rename fail after the temporary file exists.
// Together the message checks show that the temporary file is named after the target plus a suffix
// ending in ".tmp".
TEST(ReplaceSharedFile, AFailedRenameRemovesItsTemporaryFile) {
  test_support::TempDir dir;
  fs::path target = dir.path() / "taken";
  fs::create_directories(target / "inside");  // a non-empty directory cannot be replaced
  Result<void> replaced = replaceSharedFile(target, "bytes", 0644);
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.error().rfind("rename " + target.string() + ".", 0), 0u) << replaced.error();
  EXPECT_NE(replaced.error().find(".tmp: "), std::string::npos) << replaced.error();
  // Only "taken" remains, which shows that the temporary file was deleted after the failure.
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"taken"});
}

TEST(ReplaceSharedFile, AMissingFolderIsTheSystemsError) {
  test_support::TempDir dir;
  Result<void> replaced = replaceSharedFile(dir.path() / "missing" / "file", "x", 0644);
  ASSERT_FALSE(replaced.ok());
  EXPECT_NE(replaced.error().find(": No such file or directory"), std::string::npos) << replaced.error();
}

}  // namespace
}  // namespace tovrel::files
