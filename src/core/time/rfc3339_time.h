// A moment with the UTC offset it was written in, as RFC 3339 text: what the recent-files
// list stores and the front end shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel::timeutil {

struct Timestamp {
  int64_t unixSeconds = -62135596800;  // 0001-01-01T00:00:00Z, the zero time
  int32_t nanoseconds = 0;             // 0..999,999,999
  int32_t offsetSeconds = 0;           // east of UTC

  bool operator==(const Timestamp&) const = default;
  // Orders by the moment; the offset does not matter.
  bool before(const Timestamp& other) const {
    return unixSeconds != other.unixSeconds ? unixSeconds < other.unixSeconds : nanoseconds < other.nanoseconds;
  }
};

// The current time with the local UTC offset.
Timestamp nowLocal();

// "2024-05-01T10:20:30.5+02:00": local date and time in the stored offset, fractional
// seconds with trailing zeros dropped (none when zero), "Z" for a zero offset.
std::string formatRfc3339(const Timestamp& time);

// Reads "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)"; nothing when the text is not
// such a time or names no valid date.
std::optional<Timestamp> parseRfc3339(std::string_view text);

}  // namespace tovrel::timeutil
