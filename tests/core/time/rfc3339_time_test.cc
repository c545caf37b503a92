/*
 * Checks RFC 3339 formatting and parsing of Timestamp values, including the parser's handling of
 * long fractions and its rejection of malformed or out-of-range texts. It also checks that
 * nowLocal takes its offset from TZ. The texts show local wall time: 1714558830 seconds at offset
 * 7200 reads 12:20:30+02:00, and the same instant at -34200 reads 00:50:30-09:30.
 */
#include "core/time/rfc3339_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace tovrel::timeutil {
namespace {

TEST(Rfc3339, FormatsAndParsesTimesWithTheirOffsets) {
  struct Case {
    Timestamp time;
    const char* text;
  } cases[] = {
      {{0, 0, 0}, "1970-01-01T00:00:00Z"},
      {{1714558830, 500000000, 7200}, "2024-05-01T12:20:30.5+02:00"},
      {{1714558830, 123456789, -34200}, "2024-05-01T00:50:30.123456789-09:30"},
      {{951782400, 1000, 0}, "2000-02-29T00:00:00.000001Z"},
      {{-1, 0, 0}, "1969-12-31T23:59:59Z"},
      {{}, "0001-01-01T00:00:00Z"},
      {{253402300799, 0, 0}, "9999-12-31T23:59:59Z"},
  };
  // Each case must format to its text and parse back to an equal Timestamp. This means the offset
  // is kept as written, not normalised to UTC.
  for (const Case& c : cases) {
    EXPECT_EQ(formatRfc3339(c.time), c.text);
    std::optional<Timestamp> parsed = parseRfc3339(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.time) << c.text;
  }
}

TEST(Rfc3339, ParsingAcceptsLongFractionsAndRejectsWhatIsNoTime) {
  // A fraction of ten digits is accepted, and nanoseconds keep its first nine.
  std::optional<Timestamp> parsed = parseRfc3339("2024-05-01T10:20:30.1234567891Z");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->nanoseconds, 123456789);
  // These are rejected: a missing time or zone, a space separator, month 13, Feb 29 of 2023, hour
  // 24, minute or second 60, an empty fraction, an offset without a colon, an offset of 24:00,
  // trailing text and a two-digit year.
  for (const char* text :
       {"", "2024-05-01", "2024-05-01T10:20:30", "2024-05-01 10:20:30Z", "2024-13-01T10:20:30Z", "2023-02-29T10:20:30Z",
        "2024-05-01T24:00:00Z", "2024-05-01T10:60:00Z", "2024-05-01T10:20:60Z", "2024-05-01T10:20:30.Z",
        "2024-05-01T10:20:30+0200", "2024-05-01T10:20:30+24:00", "2024-05-01T10:20:30Zjunk", "24-05-01T10:20:30Z"}) {
    EXPECT_FALSE(parseRfc3339(text).has_value()) << text;
  }
}

TEST(NowLocal, CarriesTheLocalOffset) {
  // TZ is saved here and restored at the end, so later tests run in the process's original zone.
  const char* saved = std::getenv("TZ");
  std::string previous = saved ? saved : "";
  ::setenv("TZ", "IST-5:30", 1);  // POSIX form: needs no time-zone database
  ::tzset();
  Timestamp now = nowLocal();
  // In POSIX notation the sign is inverted, so "IST-5:30" lies east of UTC: 5.5 × 3600 = 19800
  // seconds.
  EXPECT_EQ(now.offsetSeconds, 19800);
  EXPECT_NE(formatRfc3339(now).find("+05:30"), std::string::npos);
  if (saved) {
    ::setenv("TZ", previous.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
}  // namespace tovrel::timeutil
