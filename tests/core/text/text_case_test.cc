#include "core/text/text_case.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tovrel::text {
namespace {

TEST(LowerCase, MapsLettersWithoutChangingByteOffsets) {
  struct Case {
    std::string text;
    std::string lower;
  } cases[] = {
      {"Hello, WORLD! [@`{]", "hello, world! [@`{]"},
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},  // ÄÖÜß
      {"\xC3\x97\xC3\x80", "\xC3\x97\xC3\xA0"},                                  // × stays, À
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "\xC5\x82\xC3\xB3"
       "d\xC5\xBA"},                             // Łódź
      {"\xC5\xB8", "\xC3\xBF"},                  // Ÿ -> ÿ
      {"\xCE\x86\xCE\xA9", "\xCE\xAC\xCF\x89"},  // ΆΩ
      {"\xD0\x81\xD0\xAF", "\xD1\x91\xD1\x8F"},  // ЁЯ
      {"\xD4\xB1", "\xD5\xA1"},                  // Armenian Ա
      {"\xC4\xB0", "\xC4\xB0"},                  // İ: its lower-case form has another length, kept
      {"\xE2\x84\xAA", "\xE2\x84\xAA"},          // Kelvin sign: outside the mapped range, kept
      {"A\xFF"
       "B\xC3",
       "a\xFF"
       "b\xC3"},  // invalid bytes kept, letters around them mapped
      {"\xC3"
       "A",
       "\xC3"
       "a"},  // a lead byte without continuation
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lowerCase(c.text), c.lower) << c.text;
    // The same inside a longer text, at every alignment of the block-wise fast path.
    for (size_t pad = 0; pad < 20; ++pad) {
      std::string padding(pad, 'X');
      EXPECT_EQ(lowerCase(padding + c.text + padding), std::string(pad, 'x') + c.lower + std::string(pad, 'x'));
    }
  }
}

TEST(LowerCase, BlockwiseAndCharacterwiseAgreeOnRandomText) {
  std::mt19937 random(7);
  const std::string alphabet[] = {"a",    "Z",    "Q",    " ", "\n", "\xC3\x84",    "\xD0\x96",
                                  "\xFF", "\xC3", "\x80", "@", "[",  "\xE2\x82\xAC"};
  for (int round = 0; round < 200; ++round) {
    std::string text;
    int pieces = static_cast<int>(random() % 80);
    for (int i = 0; i < pieces; ++i) text += alphabet[random() % std::size(alphabet)];
    std::string lowered = lowerCase(text);
    ASSERT_EQ(lowered.size(), text.size());
    // Lowering is idempotent and lower-cases each piece on its own where pieces are whole.
    EXPECT_EQ(lowerCase(lowered), lowered);
    for (size_t i = 0; i < text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c < 0x80) {
        EXPECT_EQ(lowered[i], c >= 'A' && c <= 'Z' ? char(c + 32) : char(c));
      }
    }
  }
}

TEST(EqualFold, ComparesLowerCasedTexts) {
  EXPECT_TRUE(equalFold("/Home/A.TOVREL", "/home/a.tovrel"));
  EXPECT_TRUE(equalFold("\xC3\x84", "\xC3\xA4"));
  EXPECT_FALSE(equalFold("a", "b"));
  EXPECT_FALSE(equalFold("a", "aa"));
}

TEST(TrimSpace, RemovesUnicodeWhiteSpaceAtBothEnds) {
  struct Case {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"  a b \t\r\n", "a b"},
      {"", ""},
      {" \t ", ""},
      {"\xC2\xA0x\xC2\xA0", "x"},          // no-break space
      {"\xE3\x80\x80x\xE2\x80\x83", "x"},  // ideographic space, em space
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},  // zero-width space is no white space
      {"x\xC3\xA0", "x\xC3\xA0"},          // à ends in 0xA0 but is a letter
      {"\xA0x", "\xA0x"},                  // a stray continuation byte stays
  };
  for (const Case& c : cases) EXPECT_EQ(trimSpace(c.text), c.trimmed) << c.text;
}

}  // namespace
}  // namespace tovrel::text
