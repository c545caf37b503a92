// The file patterns of a dialog filter as a native chooser takes them.
#pragma once

#include <string>
#include <vector>

namespace tovrel::shell {

// The patterns of a filter's pattern list ("*.csv;*.txt"), one by one, empty ones left out.
// "*.*", which means every file where the list comes from, becomes "*": to a glob matcher it
// would mean only names with a dot, hiding files without an extension.
std::vector<std::string> dialogPatterns(const std::string& patternList);

// The file a save dialog's answer ends up writing: the service appends the extension of the
// first filter's first pattern ("*.tovrel;*.md" gives ".tovrel") by files::withDefaultExtension,
// so the chooser must judge that name, not the one as typed. chosen is kept as it is when the
// pattern names no plain extension ("*", "*.*", "data*.csv").
std::string savedFilePath(const std::string& chosen, const std::string& firstPatternList);

}  // namespace tovrel::shell
