/*
 * Tests two helpers for file dialogs: dialogPatterns turns a semicolon-separated filter list into
 * glob patterns, and savedFilePath adds the extension of the first filter's pattern to a chosen
 * save path when the chosen name has none.
 */
#include "shell/dialog_patterns.h"

#include <gtest/gtest.h>

namespace tovrel::shell {
namespace {

// Empty entries, such as the one between ";;", are dropped; "*.*" becomes "*" so names without any
// dot still match; an empty list gives no patterns at all.
TEST(DialogPatterns, SplitsTheListAndMakesAllFilesMatchNamesWithoutExtension) {
  struct Case {
    std::string list;
    std::vector<std::string> patterns;
  };
  const Case cases[] = {
      {"*.tovrel;*.md;*.markdown", {"*.tovrel", "*.md", "*.markdown"}},
      {"*.*", {"*"}},
      {"*.csv;;*.*", {"*.csv", "*"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(dialogPatterns(c.list), c.patterns) << c.list;
}

// Only the first pattern counts, and only when it has the form "*.ext". The dot test looks at the
// last path component alone, so "/my.docs/b" still gets ".tovrel", while "b." and ".hidden" are
// left as typed. A cancelled, empty path stays empty.
TEST(SavedFilePath, AddsTheFirstFiltersExtensionOnlyToANameWithoutADot) {
  struct Case {
    std::string chosen;
    std::string patterns;
    std::string saved;
  };
  const Case cases[] = {
      {"/docs/b", "*.tovrel", "/docs/b.tovrel"},
      {"/docs/b", "*.tovrel;*.md;*.markdown", "/docs/b.tovrel"},
      {"/docs/b", "*.csv", "/docs/b.csv"},
      {"/docs/b.md", "*.tovrel;*.md", "/docs/b.md"},
      {"/docs/b.", "*.tovrel", "/docs/b."},
      {"/docs/.hidden", "*.tovrel", "/docs/.hidden"},
      {"/my.docs/b", "*.tovrel", "/my.docs/b.tovrel"},
      {"/docs/b", "*.*", "/docs/b"},
      {"/docs/b", "*", "/docs/b"},
      {"/docs/b", "data*.csv", "/docs/b"},
      {"/docs/b", "", "/docs/b"},
      {"", "*.tovrel", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(savedFilePath(c.chosen, c.patterns), c.saved) << c.chosen << " " << c.patterns;
}

}  // namespace
}  // namespace tovrel::shell
