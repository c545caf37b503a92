#include "shell/dialog_patterns.h"

#include <sstream>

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

}  // namespace tovrel::shell
