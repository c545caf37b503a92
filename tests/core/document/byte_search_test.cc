// findEitherByte against the byte-at-a-time reference, with the wanted bytes at every
// position around the 16- and 64-byte groups the vector path reads, from every start.
#include "core/document/byte_search.h"

#include <gtest/gtest.h>

#include <string>

namespace tovrel::document {
namespace {

TEST(ByteSearchTest, AgreesWithTheScalarSearchAtEveryPositionAndStart) {
  constexpr std::size_t kLength = 150;  // two 64-byte rounds, a 16-byte group and a tail
  const std::string background(kLength, 'x');
  struct Case {
    const char* name;
    char a;
    char b;
    std::string placed;  // bytes put at the position, in order
  };
  const Case cases[] = {
      {"first byte", '`', '~', "`"},
      {"second byte", '`', '~', "~"},
      {"both, second first", '`', '~', "~`"},
      {"carriage return", '\r', '\n', "\r\n"},
      {"byte with the high bit", '\xff', '`', "\xff"},
      {"neither", '`', '~', "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t at = 0; at + c.placed.size() <= kLength; ++at) {
      std::string text = background;
      text.replace(at, c.placed.size(), c.placed);
      for (std::size_t from = 0; from <= kLength; ++from) {
        const std::size_t expected = findEitherByteScalar(text, from, c.a, c.b);
        ASSERT_EQ(findEitherByte(text, from, c.a, c.b), expected) << "at " << at << ", from " << from;
      }
      // A wanted byte just past the end of the view is not found.
      const std::string_view shorter = std::string_view(text).substr(0, at);
      ASSERT_EQ(findEitherByte(shorter, 0, c.a, c.b), findEitherByteScalar(shorter, 0, c.a, c.b)) << "at " << at;
    }
  }
  EXPECT_EQ(findEitherByte("", 0, '`', '~'), std::string_view::npos);
  EXPECT_EQ(findEitherByteScalar("a`b~", 0, '`', '~'), 1u);
  EXPECT_EQ(findEitherByteScalar("a`b~", 2, '`', '~'), 3u);
}

}  // namespace
}  // namespace tovrel::document
