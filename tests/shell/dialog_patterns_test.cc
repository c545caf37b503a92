#include "shell/dialog_patterns.h"

#include <gtest/gtest.h>

namespace tovrel::shell {
namespace {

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

}  // namespace
}  // namespace tovrel::shell
