#include "core/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tovrel {
namespace {

TEST(Result, HoldsAValueOrAnErrorText) {
  Result<std::string> good = std::string("value");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, "value");
  Result<std::unique_ptr<int>> moved = std::make_unique<int>(7);
  std::unique_ptr<int> taken = std::move(moved).value();
  EXPECT_EQ(*taken, 7);

  Result<int> bad = fail("no such table");
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "no such table");
}

// Reading the value of a failed Result is a broken contract: the process ends with the error
// text instead of an exception that some caller might swallow.
TEST(ResultDeathTest, ValueOfAFailedResultEndsTheProcessWithTheError) {
  Result<int> bad = fail("no such table");
  EXPECT_DEATH((void)bad.value(), "value\\(\\) of a failed Result: no such table");
  EXPECT_DEATH((void)std::move(bad).value(), "no such table");
}

}  // namespace
}  // namespace tovrel
