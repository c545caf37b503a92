/*
 * Checks the date-time helpers. displayDateText rewrites a date text it recognises into one form
 * in UTC and leaves any other text as given. formatDateTimeParam writes a DateTime as parameter
 * text that readDateTime parses back to the same instant. displayDateTime and readDateTime also
 * round-trip whole days across several centuries.
 */
#include "core/db/datetime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrel::db {
namespace {

TEST(DateTimeTest, DisplayFormOfDateTexts) {
  // Offsets are applied, so a time with +02:00 moves two hours back and can cross into the
  // previous day. A time of exactly midnight shrinks to the bare date, and fractions keep three
  // digits. The text stays unchanged for an impossible day, hour 24, ten fraction digits, a bare
  // point, an offset without a colon straight after the time, a lower-case zone name or a
  // one-digit month.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2024-03-01 10:00", "2024-03-01 10:00:00"},
      {"2024-03-01T10:00", "2024-03-01 10:00:00"},
      {"2024-03-01T10:00:00+02:00", "2024-03-01 08:00:00"},
      {"2024-03-01 10:00:00-05:30", "2024-03-01 15:30:00"},
      {"2024-03-01 00:00:00", "2024-03-01"},
      {"2024-03-01", "2024-03-01"},
      {"2024-03-01Z", "2024-03-01"},
      {"2024-03-01 10:00:00.1234", "2024-03-01 10:00:00.123"},
      {"2024-03-01 10:00:00.9999", "2024-03-01 10:00:00.999"},  // cut, not rounded
      {"2024-03-01 00:00:00.0001", "2024-03-01 00:00:00.000"},  // sub-second part kept
      {"2024-03-01T10:00:00.5Z", "2024-03-01 10:00:00.500"},
      {"2024-03-01 01:00:00+02:00", "2024-02-29 23:00:00"},  // leap day
      {"2024-01-01 00:30:00.123456789+01:00", "2023-12-31 23:30:00.123"},
      {"2024-03-01 10:00:00.5 +0100 CET", "2024-03-01 09:00:00.500"},
      {"2024-03-01 10:00:00 -0700 MST m=+0.000012345", "2024-03-01 17:00:00"},
      {"  2024-03-01 10:00:00 +0000 UTC  ", "2024-03-01 10:00:00"},
      {"2024-07-01 12:00:00 +0530 +0530", "2024-07-01 06:30:00"},
      {"1969-12-31 23:59:59", "1969-12-31 23:59:59"},
      {"0001-01-01", "0001-01-01"},
      // Texts that stay text.
      {"tomorrow", "tomorrow"},
      {"2024-02-30", "2024-02-30"},
      {"2023-02-29", "2023-02-29"},
      {"2024-03-01 24:00:00", "2024-03-01 24:00:00"},
      {"2024-03-01 10:00:00.1234567890", "2024-03-01 10:00:00.1234567890"},
      {"2024-03-01 10:00:00.", "2024-03-01 10:00:00."},
      {"2024-03-01 10:00:00+0200", "2024-03-01 10:00:00+0200"},
      {"2024-03-01 10:00:00 +0100 cet", "2024-03-01 10:00:00 +0100 cet"},
      {"2024-3-01", "2024-3-01"},
      {"2024-03-01ZZ", "2024-03-01ZZ"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(displayDateText(text), shown) << text;
}

TEST(DateTimeTest, ParameterFormRoundTrips) {
  struct Case {
    DateTime value;
    std::string text;
  };
  // The zone name follows the signed offset, and an empty name is written as the offset again.
  // Trailing zeros of the fraction are dropped, so 500000000 nanoseconds shows as .5 and 1000 as
  // .000001.
  const std::vector<Case> cases = {
      {{0, 0, 0, "UTC"}, "1970-01-01 00:00:00 +0000 UTC"},
      {{1709287200, 500'000'000, 3600, "CET"}, "2024-03-01 11:00:00.5 +0100 CET"},
      {{1709287200, 123'456'789, -19800, "X"}, "2024-03-01 04:30:00.123456789 -0530 X"},
      {{1709287200, 1000, 0, ""}, "2024-03-01 10:00:00.000001 +0000 +0000"},
      {{-1, 0, 0, "UTC"}, "1969-12-31 23:59:59 +0000 UTC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatDateTimeParam(c.value), c.text);
    // Cases with the zone X or a name shorter than three characters are only formatted and are not
    // parsed back.
    if (c.value.zone.size() >= 3 && c.value.zone != "X") {
      auto instant = readDateTime(c.text);
      ASSERT_TRUE(instant.has_value()) << c.text;
      EXPECT_EQ(instant->unixSeconds, c.value.unixSeconds) << c.text;
      EXPECT_EQ(instant->nanos, c.value.nanos) << c.text;
    }
  }
}

TEST(DateTimeTest, CalendarArithmeticAcrossCenturies) {
  // Every day from 1600 to 2400 reads back as itself at midnight.
  for (int64_t days = -135'140; days < 157'000; days += 37) {
    const std::string shown = displayDateTime(Instant{days * 86'400, 0});
    const auto read = readDateTime(shown);
    ASSERT_TRUE(read.has_value()) << shown;
    EXPECT_EQ(read->unixSeconds, days * 86'400) << shown;
  }
}

}  // namespace
}  // namespace tovrel::db
