/*
 * Table-driven checks of the lexical path helpers: CleanPath collapses repeated slashes and
 * resolves . and .. from the text alone, BaseName and DirName split at the last element, and
 * AbsolutePath puts the current directory before a relative path and then cleans it.
 */
#include "app/path_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace tovrel::app {
namespace {

TEST(CleanPath, RemovesRedundantElementsLexically) {
  struct Case {
    const char* path;
    const char* clean;
  } cases[] = {
      {"", "."},           {"/", "/"},           {"//a//b/", "/a/b"},   {"/a/./b/.", "/a/b"},
      {"/a/../b", "/b"},   {"/../a", "/a"},      {"a/../..", ".."},     {"../a/..", ".."},
      {"a/b/../../c", "c"}, {"./", "."},         {"/a/b/..", "/a"},     {"a//b", "a/b"},
  };
  // A .. at the root stays at the root, while a relative path keeps each leading .. it cannot
  // cancel.
  for (const Case& c : cases) EXPECT_EQ(CleanPath(c.path), c.clean) << c.path;
}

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
    EXPECT_EQ(BaseName(c.path), c.base) << c.path;
    EXPECT_EQ(DirName(c.path), c.dir) << c.path;
  }
}

TEST(AbsolutePath, JoinsRelativePathsWithTheCurrentDirectory) {
  std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(AbsolutePath("x/../a.md"), CleanPath(cwd + "/a.md"));
  EXPECT_EQ(AbsolutePath("/b//c/."), "/b/c");
  // An empty path stays empty rather than becoming the current directory.
  EXPECT_EQ(AbsolutePath(""), "");
}

}  // namespace
}  // namespace tovrel::app
