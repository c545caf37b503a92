/*
 * Tests jsonNestingDepth, which finds the deepest bracket nesting while skipping brackets inside
 * strings, and parseJsonObject, which accepts only a JSON object whose nesting is within the given
 * limit.
 */
#include "shell/http/json_body.h"

#include <gtest/gtest.h>

namespace tovrel::shell::http {
namespace {

TEST(JsonBody, NestingCountsOnlyBracketsOutsideStrings) {
  struct Case {
    std::string_view text;
    std::size_t depth;
  };
  // Closing brackets never push the count below zero, so ]]]][[ still yields 2.
  const Case cases[] = {
      {"", 0},
      {"42", 0},
      {"{}", 1},
      {R"({"a": [1, {"b": []}]})", 4},
      {R"({"a": "[[[[{{{{"})", 1},
      {R"({"a": "quote \" [[[ still inside"})", 1},
      {R"({"a": "backslash \\"}, [[]])", 2},
      {"]]]][[", 2},  // not JSON: still an upper bound
  };
  for (const Case& c : cases) EXPECT_EQ(jsonNestingDepth(c.text), c.depth) << c.text;
}

TEST(JsonBody, AcceptsObjectsWithinTheLimitOnly) {
  EXPECT_TRUE(parseJsonObject(R"({"method": "X", "args": [[1]]})", 3));
  EXPECT_FALSE(parseJsonObject(R"({"method": "X", "args": [[[1]]]})", 3));
  EXPECT_FALSE(parseJsonObject("[1]"));
  EXPECT_FALSE(parseJsonObject("\"text\""));
  EXPECT_FALSE(parseJsonObject("{"));
  EXPECT_FALSE(parseJsonObject(""));
}

}  // namespace
}  // namespace tovrel::shell::http
