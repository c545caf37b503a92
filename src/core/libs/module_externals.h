// The libraries a built module leaves to the page. A module imports the packages that other
// modules of the page supply (its own package's root when it is a path inside a package, and
// other packages), by bare specifier through the page's import map, so that all cells and
// libraries share one copy of each package. The library service names them in the module's first
// line, as the keys of the libraries that supply them:
//
//   /* tovrelkit:externals ["preact@10.25.4","internmap@2.0.3"] */
//
// The line also marks the module format: modules built before were self-contained and have no
// such line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel::libs {

// The keys named in the module's first line (possibly none), or nothing when the module has no
// such line (a self-contained module of the earlier format, or one whose line does not read as
// a JSON list of texts).
std::optional<std::vector<std::string>> externalKeys(std::string_view module);

}  // namespace tovrel::libs
