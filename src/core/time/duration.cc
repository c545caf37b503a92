/*
 * Renders a signed millisecond count as Go-style duration text by splitting its absolute value
 * into hours, minutes, seconds and a millisecond fraction, and leaving out leading units that are
 * zero.
 */
#include "core/time/duration.h"

#include <cstdint>

namespace tovrel::timeutil {

std::string formatDuration(std::chrono::milliseconds duration) {
  int64_t millis = duration.count();
  if (millis == 0) return "0s";
  std::string out;
  if (millis < 0) {
    out.push_back('-');
    millis = -millis;
  }
  if (millis < 1000) return out + std::to_string(millis) + "ms";
  const int64_t hours = millis / 3'600'000;
  const int64_t minutes = millis / 60'000 % 60;
  const int64_t seconds = millis / 1000 % 60;
  const int64_t fraction = millis % 1000;
  if (hours > 0) out += std::to_string(hours) + "h";
  if (hours > 0 || minutes > 0) out += std::to_string(minutes) + "m";
  out += std::to_string(seconds);
  if (fraction > 0) {
    std::string digits = std::to_string(fraction);
    // Pads to three digits so the fraction keeps its place value: 1050 ms gives fraction 50,
    // padded to "050", then trimmed to "05", which makes "1.05s".
    digits.insert(0, 3 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    out += "." + digits;
  }
  out += "s";
  return out;
}

}  // namespace tovrel::timeutil
