// A time limit as the text the user reads in a "timeout" error: Go's duration notation
// ("10s", "200ms", "1.5s", "1m30s", "1h0m0s"), the same for SQL and Go cells.
#pragma once

#include <chrono>
#include <string>

namespace tovrel::timeutil {

// Below one second: whole milliseconds with "ms". From one second: hours and minutes when
// not zero, then seconds with the fraction's trailing zeros dropped ("1.05s", never
// "1050ms"). Zero is "0s"; a negative duration has a leading "-".
std::string formatDuration(std::chrono::milliseconds duration);

}  // namespace tovrel::timeutil
