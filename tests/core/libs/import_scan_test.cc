#include "core/libs/import_scan.h"

#include <gtest/gtest.h>

namespace tovrel::libs {
namespace {

TEST(ScanImports, FindsTheSpecifiersOfEveryImportForm) {
  struct Case {
    const char* source;
    std::vector<std::string> want;
  } cases[] = {
      {"import { chunk } from \"lodash-es\";\nchunk([1, 2], 1)", {"lodash-es"}},
      {"import 'preact/debug'\nimport * as d3 from 'd3-array'", {"preact/debug", "d3-array"}},
      {"import {\n  h,\n  render\n} from\n  \"preact\";", {"preact"}},
      {"export { useState } from \"preact/hooks\"; export * from './local.js'", {"preact/hooks", "./local.js"}},
      {"const m = await import(\"@scope/pkg/sub\"); const n = await import ( 'x' )", {"@scope/pkg/sub", "x"}},
      // Code that does not parse still gives its imports.
      {"import { chunk } from \"lodash-es\"\nconst = ;\nchunk(", {"lodash-es"}},
      {"import x from \"dup\"; import y from \"dup\"", {"dup", "dup"}},
      // Not imports: other words ending or starting alike, member names, unquoted or unclosed.
      {"reimport \"a\"; imports \"b\"; fromage \"c\"; obj.import(\"d\"); x.from(\"e\")", {}},
      {"import(name); import from; from \"\"", {}},
      {"import \"unclosed\nnext line\"", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(scanImports(c.source), c.want) << c.source;
}

}  // namespace
}  // namespace tovrel::libs
