#include "core/time/duration.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tovrel::timeutil {
namespace {

// The notation of Go's time.Duration: a fraction of a second is written as a decimal
// fraction ("1.5s"), never as milliseconds once the duration reaches a second.
TEST(FormatDuration, WritesDurationsLikeGo) {
  using std::chrono::milliseconds;
  const std::vector<std::pair<milliseconds, std::string>> cases = {
      {milliseconds(10'000), "10s"},   {milliseconds(200), "200ms"},        {milliseconds(1'500), "1.5s"},
      {milliseconds(1'050), "1.05s"},  {milliseconds(2'001), "2.001s"},     {milliseconds(0), "0s"},
      {milliseconds(90'000), "1m30s"}, {milliseconds(3'600'000), "1h0m0s"}, {milliseconds(61'050), "1m1.05s"},
      {milliseconds(-1'500), "-1.5s"},
  };
  for (const auto& [duration, text] : cases) EXPECT_EQ(formatDuration(duration), text) << text;
}

}  // namespace
}  // namespace tovrel::timeutil
