// The module specifiers a JavaScript text imports, found by a plain scan of its import and
// re-export forms, without parsing: it works on code that does not parse (a cell with a
// syntax error still needs its libraries embedded when its document is saved).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovrel::libs {

// Every quoted specifier that follows the word `from` (import ... from "x", export ... from
// "x"), the word `import` (import "x") or `import(` (import("x")), in order of appearance,
// duplicates kept. Words inside comments and strings count too: a caller that only embeds
// pinned libraries loses nothing by an extra name, while a missed one would be lost.
std::vector<std::string> scanImports(std::string_view source);

}  // namespace tovrel::libs
