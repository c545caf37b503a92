/*
 * Turns date-column texts into UTC instants and formats instants and DateTime parameters back into
 * text. Each accepted form is read by one function that runs readDate, readClock, readFraction and
 * readOffset over a shared Cursor in a fixed order, filling one Fields record. toInstant then
 * subtracts the offset from the local seconds. Writing goes the other way through appendCivil,
 * which splits seconds into a day count and a non-negative second of the day before converting the
 * days back to a calendar date.
 */
#include "core/db/datetime.h"

#include <array>

#include "core/db/unicode.h"
#include "core/time/civil_date.h"

namespace tovrel::db {
namespace {

constexpr int64_t kSecondsPerDay = 86'400;

using timeutil::CivilDate;
using timeutil::civilFromDays;
using timeutil::daysFromCivil;

bool isLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int64_t year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Indexes kDays with month - 1, so month must be 1..12; readDate's range check short-circuits
  // before this call.
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// A cursor over the text of one form; every reader consumes on success only what it read.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return at_ == text_.size(); }
  bool peek(char c) const { return at_ < text_.size() && text_[at_] == c; }
  bool literal(char c) {
    if (!peek(c)) return false;
    ++at_;
    return true;
  }
  bool peekDigit() const { return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; }
  // Exactly `count` decimal digits.
  bool number(int count, int& out) {
    // The cursor moves only after every digit checks out, so a failed read consumes nothing.
    if (at_ + count > text_.size()) return false;
    int value = 0;
    for (int i = 0; i < count; ++i) {
      const char c = text_[at_ + i];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    at_ += count;
    out = value;
    return true;
  }
  std::string_view rest() const { return text_.substr(at_); }
  void skip(std::size_t count) { at_ += count; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// Parts a form does not read keep these defaults, so a date-only or minute-only text lands on zero
// seconds, no fraction and UTC.
struct Fields {
  int64_t year = 0;
  int month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int32_t nanos = 0;
  int offsetSeconds = 0;  // east of UTC
};

bool readDate(Cursor& cursor, Fields& fields) {
  int year, month, day;
  if (!cursor.number(4, year) || !cursor.literal('-') || !cursor.number(2, month) || !cursor.literal('-') ||
      !cursor.number(2, day)) {
    return false;
  }
  // The day is checked against the month's real length: 2023-02-29 fails, 2024-02-29 reads.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
  fields.year = year;
  fields.month = month;
  fields.day = day;
  return true;
}

bool readClock(Cursor& cursor, Fields& fields, bool withSeconds) {
  int hour, minute, second = 0;
  if (!cursor.number(2, hour) || !cursor.literal(':') || !cursor.number(2, minute)) return false;
  if (withSeconds && (!cursor.literal(':') || !cursor.number(2, second))) return false;
  // Hour 24 and second 60 are rejected.
  if (hour > 23 || minute > 59 || second > 59) return false;
  fields.hour = hour;
  fields.minute = minute;
  fields.second = second;
  return true;
}

// An optional fraction: a dot and 1 to 9 digits.
bool readFraction(Cursor& cursor, Fields& fields) {
  if (!cursor.peek('.')) return true;
  cursor.skip(1);
  int32_t nanos = 0;
  int digits = 0;
  while (cursor.peekDigit()) {
    // A tenth digit fails the whole read rather than being cut off.
    if (digits == 9) return false;
    int digit;
    cursor.number(1, digit);
    nanos = nanos * 10 + digit;
    ++digits;
  }
  if (digits == 0) return false;
  // Scales to nanoseconds: ".5" reads 5, times 10^8 gives 500,000,000; ".123" gives 123,000,000.
  for (int i = digits; i < 9; ++i) nanos *= 10;
  fields.nanos = nanos;
  return true;
}

// ±hh:mm (withColon) or ±hhmm.
bool readOffset(Cursor& cursor, Fields& fields, bool withColon) {
  int sign;
  if (cursor.literal('+')) {
    sign = 1;
  } else if (cursor.literal('-')) {
    sign = -1;
  } else {
    return false;
  }
  int hours, minutes;
  if (!cursor.number(2, hours) || (withColon && !cursor.literal(':')) || !cursor.number(2, minutes)) {
    return false;
  }
  // Hours up to 24 pass; "+0530" gives 19,800 seconds and "-0800" gives -28,800.
  if (hours > 24 || minutes > 59) return false;
  fields.offsetSeconds = sign * (hours * 3600 + minutes * 60);
  return true;
}

bool isUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }

// A zone abbreviation standing alone at the end: three upper-case letters, four or five
// ending in T (and WITA, ChST, MeST), UTC/GMT with an optional signed hour, or a numeric
// name such as +03 or -0330 (how zones without an abbreviation are named).
bool isZoneName(std::string_view zone) {
  // These names are checked before the general rules, which would reject their mixed case or, for
  // WITA, the final A.
  if (zone == "ChST" || zone == "MeST" || zone == "WITA") return true;
  // "GMT" with a signed one- or two-digit hour, as "GMT+3"; a bare "GMT" falls through to the
  // three-letter rule.
  if (zone.starts_with("GMT") && zone.size() > 3) {
    std::string_view hours = zone.substr(3);
    if (hours[0] != '+' && hours[0] != '-') return false;
    hours.remove_prefix(1);
    if (hours.empty() || hours.size() > 2) return false;
    for (char c : hours) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  }
  // readParamForm rejects an empty rest before calling, so zone[0] exists.
  if (zone[0] == '+' || zone[0] == '-') {
    const std::string_view digits = zone.substr(1);
    if (digits.size() != 2 && digits.size() != 4) return false;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  }
  if (zone.size() < 3 || zone.size() > 5) return false;
  for (char c : zone) {
    if (!isUpperAscii(c)) return false;
  }
  // Three letters such as UTC pass; four or five must end in T, so CEST passes and ABCD fails.
  return zone.size() == 3 || zone.back() == 'T';
}

Instant toInstant(const Fields& fields) {
  // Local seconds minus the offset give UTC: 2024-01-01 01:00:00 +0100 is 1,704,070,800 local,
  // minus 3,600 gives 1,704,067,200.
  const int64_t localSeconds = daysFromCivil(fields.year, fields.month, fields.day) * kSecondsPerDay +
                               fields.hour * 3600 + fields.minute * 60 + fields.second;
  return Instant{localSeconds - fields.offsetSeconds, fields.nanos};
}

// "YYYY-MM-DD HH:MM:SS[.fraction] ±hhmm ZONE".
std::optional<Instant> readParamForm(std::string_view text) {
  Cursor cursor(text);
  Fields fields;
  // isZoneName takes the whole rest, so any text after the zone name fails the form.
  if (!readDate(cursor, fields) || !cursor.literal(' ') || !readClock(cursor, fields, true) ||
      !readFraction(cursor, fields) || !cursor.literal(' ') || !readOffset(cursor, fields, false) ||
      !cursor.literal(' ') || cursor.atEnd() || !isZoneName(cursor.rest())) {
    return std::nullopt;
  }
  return toInstant(fields);
}

enum class ClockForm { kSecondsWithOffset, kSeconds, kMinutes };

std::optional<Instant> readIsoForm(std::string_view text, char separator, ClockForm form) {
  Cursor cursor(text);
  Fields fields;
  if (!readDate(cursor, fields) || !cursor.literal(separator)) return std::nullopt;
  if (!readClock(cursor, fields, form != ClockForm::kMinutes)) return std::nullopt;
  // The minute form takes no fraction or offset, so "2024-01-01 10:30.5" fails at the end check.
  if (form != ClockForm::kMinutes && !readFraction(cursor, fields)) return std::nullopt;
  if (form == ClockForm::kSecondsWithOffset && !readOffset(cursor, fields, true)) {
    return std::nullopt;
  }
  if (!cursor.atEnd()) return std::nullopt;
  return toInstant(fields);
}

std::optional<Instant> readDateOnly(std::string_view text) {
  Cursor cursor(text);
  Fields fields;
  if (!readDate(cursor, fields) || !cursor.atEnd()) return std::nullopt;
  return toInstant(fields);
}

void appendPadded(std::string& out, int64_t value, int width) {
  if (value < 0) {
    out.push_back('-');
    // The sign goes before the padding: -5 at width 4 gives "-0005".
    value = -value;
  }
  const std::string digits = std::to_string(value);
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out.push_back('0');
  out += digits;
}

void appendCivil(std::string& out, int64_t localSeconds, bool withClock) {
  // Division truncates toward zero, so -1 second gives day 0 and second -1; the correction makes
  // it day -1 and second 86,399, that is 1969-12-31 23:59:59.
  int64_t days = localSeconds / kSecondsPerDay;
  int64_t secondOfDay = localSeconds % kSecondsPerDay;
  if (secondOfDay < 0) {
    secondOfDay += kSecondsPerDay;
    --days;
  }
  const CivilDate date = civilFromDays(days);
  appendPadded(out, date.year, 4);
  out.push_back('-');
  appendPadded(out, date.month, 2);
  out.push_back('-');
  appendPadded(out, date.day, 2);
  if (!withClock) return;
  out.push_back(' ');
  appendPadded(out, secondOfDay / 3600, 2);
  out.push_back(':');
  appendPadded(out, secondOfDay / 60 % 60, 2);
  out.push_back(':');
  appendPadded(out, secondOfDay % 60, 2);
}

}  // namespace

std::optional<Instant> readDateTime(std::string_view text) {
  std::string_view beforeMarker = text;
  // Everything from the first " m=" on is dropped before the parameter form is tried.
  if (const std::size_t marker = text.find(" m="); marker != std::string_view::npos) {
    beforeMarker = text.substr(0, marker);
  }
  if (auto instant = readParamForm(trimWhiteSpace(beforeMarker))) return instant;

  // The forms below read the original text, not the part before the marker.
  std::string_view rest = text;
  // One trailing Z is removed, so "2024-01-01T10:00:00Z" reads as UTC.
  if (rest.ends_with('Z')) rest.remove_suffix(1);
  for (const char separator : {' ', 'T'}) {
    if (auto instant = readIsoForm(rest, separator, ClockForm::kSecondsWithOffset)) return instant;
  }
  for (const char separator : {' ', 'T'}) {
    if (auto instant = readIsoForm(rest, separator, ClockForm::kSeconds)) return instant;
  }
  for (const char separator : {' ', 'T'}) {
    if (auto instant = readIsoForm(rest, separator, ClockForm::kMinutes)) return instant;
  }
  return readDateOnly(rest);
}

std::string displayDateTime(Instant instant) {
  std::string out;
  // Midnight needs both a zero second of the day and zero nanos, so 00:00:00.5 still shows its
  // clock.
  int64_t secondOfDay = instant.unixSeconds % kSecondsPerDay;
  if (secondOfDay < 0) secondOfDay += kSecondsPerDay;
  const bool midnight = secondOfDay == 0 && instant.nanos == 0;
  appendCivil(out, instant.unixSeconds, !midnight);
  if (instant.nanos != 0) {
    out.push_back('.');
    // Cuts to milliseconds: 999,999,999 gives ".999" and 5,000,000 gives ".005".
    appendPadded(out, instant.nanos / 1'000'000, 3);
  }
  return out;
}

std::string displayDateText(std::string_view text) {
  if (auto instant = readDateTime(text)) return displayDateTime(*instant);
  return std::string(text);
}

std::string formatDateTimeParam(const DateTime& value) {
  // Folds nanos outside 0..999,999,999 into the seconds: 10 seconds with -1 nanos become 9 seconds
  // and 999,999,999 nanos.
  int64_t seconds = value.unixSeconds + value.nanos / 1'000'000'000;
  int64_t nanos = value.nanos % 1'000'000'000;
  if (nanos < 0) {
    nanos += 1'000'000'000;
    --seconds;
  }
  std::string out;
  // The clock is written in the parameter's own offset: UTC seconds plus the offset.
  appendCivil(out, seconds + value.offsetSeconds, true);
  if (nanos != 0) {
    std::string fraction = std::to_string(nanos);
    // Padded to nine digits, then trailing zeros stripped: 500,000,000 gives "5" and 1,000 gives
    // "000001".
    fraction.insert(0, 9 - fraction.size(), '0');
    while (fraction.back() == '0') fraction.pop_back();
    out.push_back('.');
    out += fraction;
  }
  // The offset is cut to whole minutes: -19,800 seconds gives -330 minutes, written "-0530".
  int offsetMinutes = value.offsetSeconds / 60;
  std::string offset;
  offset.push_back(offsetMinutes < 0 ? '-' : '+');
  if (offsetMinutes < 0) offsetMinutes = -offsetMinutes;
  appendPadded(offset, offsetMinutes / 60, 2);
  appendPadded(offset, offsetMinutes % 60, 2);
  out.push_back(' ');
  out += offset;
  out.push_back(' ');
  // An empty zone repeats the numeric offset, such as "+0300", which isZoneName accepts when the
  // text is read back.
  out += value.zone.empty() ? offset : value.zone;
  return out;
}

}  // namespace tovrel::db
