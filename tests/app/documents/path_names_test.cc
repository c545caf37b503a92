/*
 * Table tests for the lexical path helpers. cleanPath, baseName and dirName work on the string
 * alone, and absolutePath joins a relative path with the current directory before cleaning it.
 */
#include "app/documents/path_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace tovrel::app {
namespace {

// ".." at the root is dropped ("/../a" gives "/a") but kept at the front of a relative path
// ("a/../.." gives ".."). An empty path cleans to ".".
TEST(CleanPath, RemovesRedundantElementsLexically) {
  struct Case {
    const char* path;
    const char* clean;
  } cases[] = {
      {"", "."},         {"/", "/"},        {"//a//b/", "/a/b"}, {"/a/./b/.", "/a/b"}, {"/a/../b", "/b"},
      {"/../a", "/a"},   {"a/../..", ".."}, {"../a/..", ".."},   {"a/b/../../c", "c"}, {"./", "."},
      {"/a/b/..", "/a"}, {"a//b", "a/b"},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanPath(c.path), c.clean) << c.path;
}

// For "/d/e/" the base drops the trailing slash ("e"), while the dir is everything before that
// slash ("/d/e").
TEST(BaseNameAndDirName, SplitAtTheLastElement) {
  struct Case {
    const char* path;
    const char* base;
    const char* dir;
  } cases[] = {
      {"/d/a.tovrel", "a.tovrel", "/d"},
      {"/a.tovrel", "a.tovrel", "/"},
      {"a.tovrel", "a.tovrel", "."},
      {"/d/e/", "e", "/d/e"},
      {"/", "/", "/"},
      {"", ".", "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(baseName(c.path), c.base) << c.path;
    EXPECT_EQ(dirName(c.path), c.dir) << c.path;
  }
}

TEST(AbsolutePath, JoinsRelativePathsWithTheCurrentDirectory) {
  std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(absolutePath("x/../a.md"), cleanPath(cwd + "/a.md"));
  EXPECT_EQ(absolutePath("/b//c/."), "/b/c");
  // Empty input stays empty rather than becoming the current directory.
  EXPECT_EQ(absolutePath(""), "");
}

}  // namespace
}  // namespace tovrel::app
