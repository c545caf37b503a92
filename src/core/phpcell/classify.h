// The judgement of a PHP run: which error, if any, a run report amounts to.
#pragma once

#include <optional>

#include "core/phpcell/records.h"

namespace tovrel::phpcell {

// The run's error, in this order: the time limit ended it ("timeout", "10s"); the module
// stopped abnormally and printed no PHP error line ("runtime", the runtime's text); a PHP
// error line ("php", its type and message, its line less lineOffset but at least 1). A script
// that exits with a code after printing an error line is therefore a "php" error.
// lineOffset is 1 when the runner added the opening tag line, else 0.
std::optional<PhpError> classify(const RunReport& report, int64_t lineOffset);

}  // namespace tovrel::phpcell
