/*
 * Splits a dialog filter's semicolon-separated pattern list into the patterns a native chooser
 * takes. For a save dialog, it also works out the file name that will really be written, by adding
 * the plain extension of the first pattern.
 */
#include "shell/dialog_patterns.h"

#include <sstream>

#include "core/files/default_extension.h"

namespace tovrel::shell {

std::vector<std::string> dialogPatterns(const std::string& patternList) {
  std::vector<std::string> patterns;
  std::stringstream list(patternList);
  std::string pattern;
  while (std::getline(list, pattern, ';')) {
    if (pattern.empty()) continue;
    patterns.push_back(pattern == "*.*" ? "*" : pattern);
  }
  return patterns;
}

std::string savedFilePath(const std::string& chosen, const std::string& firstPatternList) {
  if (chosen.empty()) return chosen;
  std::vector<std::string> patterns = dialogPatterns(firstPatternList);
  if (patterns.empty()) return chosen;
  const std::string& first = patterns.front();
  bool plainExtension =
      first.size() > 2 && first.compare(0, 2, "*.") == 0 && first.find_first_of("*?.[", 2) == std::string::npos;
  if (!plainExtension) return chosen;
  return files::withDefaultExtension(chosen, std::string_view(first).substr(1));
}

}  // namespace tovrel::shell
