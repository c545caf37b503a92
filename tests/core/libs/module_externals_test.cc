#include "core/libs/module_externals.h"

#include <gtest/gtest.h>

namespace tovrel::libs {
namespace {

TEST(ExternalKeys, ReadsTheFirstLineAndTellsTheEarlierFormatApart) {
  using Keys = std::optional<std::vector<std::string>>;
  struct Case {
    const char* name;
    std::string module;
    Keys want;
  } cases[] = {
      {"two keys", "/* tovrelkit:externals [\"preact@10.25.4\",\"internmap@2.0.3/x\"] */\nimport\"preact\";",
       Keys({"preact@10.25.4", "internmap@2.0.3/x"})},
      {"none", "/* tovrelkit:externals [] */\nexport const a=1;", Keys(std::vector<std::string>{})},
      {"an escaped comment end", "/* tovrelkit:externals [\"a@1*\\/b\"] */\n", Keys({"a@1*/b"})},
      {"self-contained, earlier format", "var a=1;export{a};", std::nullopt},
      {"the line elsewhere", "var a;\n/* tovrelkit:externals [] */\n", std::nullopt},
      {"no line end", "/* tovrelkit:externals [] */", std::nullopt},
      {"not JSON", "/* tovrelkit:externals [preact] */\n", std::nullopt},
      {"not a list of texts", "/* tovrelkit:externals [1] */\n", std::nullopt},
      {"not a list", "/* tovrelkit:externals {} */\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(externalKeys(c.module), c.want) << c.name;
}

}  // namespace
}  // namespace tovrel::libs
