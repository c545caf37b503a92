/*
 * Converts between Timestamp values and RFC 3339 text. formatRfc3339 shifts the UTC seconds by the
 * stored offset and splits the result into a civil date and a time of day. parseRfc3339 reads the
 * fixed-width fields, checks them against the calendar, and subtracts the offset to get UTC
 * seconds back. Both rely on civilFromDays and daysFromCivil for day counts since the epoch, and
 * the offset written out is the one kept in the Timestamp.
 */
#include "core/time/rfc3339_time.h"

#include <time.h>

#include <cstdio>

#include "core/time/civil_date.h"

namespace tovrel::timeutil {

namespace {

// Gregorian leap rule, so 2000 has a 29 February and 1900 does not; month must already be 1 to 12,
// which the caller checks first.
int daysInMonth(int64_t year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads `count` decimal digits at text[at]; false when they are not all digits.
bool readDigits(std::string_view text, size_t at, size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

Timestamp nowLocal() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct tm local {};
  time_t seconds = now.tv_sec;
  ::localtime_r(&seconds, &local);
  // tm_gmtoff is the local offset east of UTC at this instant, so it follows daylight saving.
  return Timestamp{static_cast<int64_t>(now.tv_sec), static_cast<int32_t>(now.tv_nsec),
                   static_cast<int32_t>(local.tm_gmtoff)};
}

std::string formatRfc3339(const Timestamp& time) {
  int64_t local = time.unixSeconds + time.offsetSeconds;
  // Floor division, so times before the epoch fall on the previous day: local -1 gives days -1 and
  // secondOfDay 86399, which is 23:59:59.
  int64_t days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
  int64_t secondOfDay = local - days * 86400;
  const CivilDate date = civilFromDays(days);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(date.year), date.month,
                date.day, static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                static_cast<int>(secondOfDay % 60));
  std::string out = buffer;
  if (time.nanoseconds != 0) {
    std::snprintf(buffer, sizeof buffer, ".%09d", time.nanoseconds);
    std::string fraction = buffer;
    while (fraction.back() == '0') fraction.pop_back();
    out += fraction;
  }
  if (time.offsetSeconds == 0) {
    out += 'Z';
  } else {
    int offset = time.offsetSeconds < 0 ? -time.offsetSeconds : time.offsetSeconds;
    std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", time.offsetSeconds < 0 ? '-' : '+', offset / 3600,
                  offset / 60 % 60);
    out += buffer;
  }
  return out;
}

std::optional<Timestamp> parseRfc3339(std::string_view text) {
  int year, month, day, hour, minute, second;
  // The date and time sit at fixed positions in 19 characters; the size check of 20 also
  // guarantees that text[19] exists for the fraction or zone test.
  if (!readDigits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !readDigits(text, 5, 2, month) ||
      text[7] != '-' || !readDigits(text, 8, 2, day) || text[10] != 'T' || !readDigits(text, 11, 2, hour) ||
      text[13] != ':' || !readDigits(text, 14, 2, minute) || text[16] != ':' || !readDigits(text, 17, 2, second)) {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  size_t at = 19;
  int32_t nanoseconds = 0;
  if (text[at] == '.') {
    ++at;
    size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      // Digits past the ninth are consumed but not counted; shorter fractions are scaled up
      // afterwards, so ".5" reads 5 and then becomes 500000000.
      if (digits < 9) nanoseconds = nanoseconds * 10 + (text[at] - '0');
      ++digits;
      ++at;
    }
    if (digits == 0) return std::nullopt;
    for (size_t k = digits; k < 9; ++k) nanoseconds *= 10;
  }
  int32_t offset = 0;
  if (at < text.size() && text[at] == 'Z') {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    int offsetHours, offsetMinutes;
    if (!readDigits(text, at + 1, 2, offsetHours) || at + 3 >= text.size() || text[at + 3] != ':' ||
        !readDigits(text, at + 4, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59) {
      return std::nullopt;
    }
    offset = (offsetHours * 3600 + offsetMinutes * 60) * (text[at] == '-' ? -1 : 1);
    at += 6;
  } else {
    return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  int64_t local = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  // The fields are local time in the given offset, so subtracting it yields UTC: 10:00:00+02:00 is
  // stored as 08:00:00 UTC with offset 7200.
  return Timestamp{local - offset, nanoseconds, offset};
}

}  // namespace tovrel::timeutil
