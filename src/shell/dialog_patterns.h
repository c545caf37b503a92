// The file patterns of a dialog filter as a native chooser takes them.
#pragma once

#include <string>
#include <vector>

namespace tovrel::shell {

// The patterns of a filter's pattern list ("*.csv;*.txt"), one by one, empty ones left out.
// "*.*", which means every file where the list comes from, becomes "*": to a glob matcher it
// would mean only names with a dot, hiding files without an extension.
std::vector<std::string> dialogPatterns(const std::string& patternList);

}  // namespace tovrel::shell
