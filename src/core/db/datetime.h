// Date-times of the SQL engine: reading the text of a date-typed column (DATE, DATETIME,
// TIMESTAMP) for display, and writing a DateTime parameter as the TEXT it binds as.
//
// Pure functions on the proleptic Gregorian calendar; no locale, no time-zone database
// (a zone abbreviation is only a name; the numeric offset decides the instant).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/db/db.h"

namespace tovrel::db {

// An instant: seconds since 1970-01-01 00:00:00 UTC and a sub-second part.
struct Instant {
  int64_t unixSeconds = 0;
  int32_t nanos = 0;  // 0..999,999,999
  bool operator==(const Instant&) const = default;
};

// Reads a date-time text in one of the accepted forms, tried in order; the first that reads
// the whole text wins:
//   1. with a " m=" marker: the part before it, trimmed, as
//      "YYYY-MM-DD HH:MM:SS[.fraction] ±hhmm ZONE" (the form DateTime parameters bind as);
//   2. otherwise, one trailing "Z" removed: "YYYY-MM-DD HH:MM:SS[.fraction]±hh:mm", the same
//      with T for the space, "YYYY-MM-DD HH:MM:SS[.fraction]", the same with T,
//      "YYYY-MM-DD HH:MM", the same with T, and "YYYY-MM-DD".
// A fraction has 1 to 9 digits; a text without an offset is UTC. Empty when no form fits.
std::optional<Instant> readDateTime(std::string_view text);

// The display form of an instant in UTC: "YYYY-MM-DD" at midnight, "YYYY-MM-DD HH:MM:SS.mmm"
// (milliseconds cut, not rounded) with a sub-second part, else "YYYY-MM-DD HH:MM:SS".
std::string displayDateTime(Instant instant);

// The display form of a date-typed column's text: displayDateTime of readDateTime, or the
// text unchanged when it does not read as a date-time.
std::string displayDateText(std::string_view text);

// A DateTime parameter as bound: "YYYY-MM-DD HH:MM:SS[.fraction] ±hhmm ZONE" in the
// parameter's own offset, the fraction without trailing zeros (left out when zero), and
// "±hhmm" in place of ZONE when the zone has no abbreviation.
std::string formatDateTimeParam(const DateTime& value);

}  // namespace tovrel::db
