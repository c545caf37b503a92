#include "core/phpcell/classify.h"

#include <algorithm>

namespace tovrel::phpcell {

std::optional<PhpError> classify(const RunReport& report, int64_t lineOffset) {
  if (report.timedOut) return PhpError{"timeout", "10s", 0};
  if (!report.exit.empty() && !report.errorLine) return PhpError{"runtime", report.exit, 0};
  if (!report.errorLine) return std::nullopt;
  const ErrorLine& found = *report.errorLine;
  // The host saturates a line number too large to read; subtracting keeps it in range.
  return PhpError{"php", found.type + ": " + found.message, std::max<int64_t>(1, found.line - lineOffset)};
}

}  // namespace tovrel::phpcell
