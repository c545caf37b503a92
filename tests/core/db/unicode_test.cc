/*
 * Checks the db layer's UTF-8 helpers against fixed input and expected output pairs. The helpers
 * covered are upper-casing, splitting and trimming on white space, and checking and repairing byte
 * sequences.
 */
#include "core/db/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrel::db {
namespace {

// Letters without a single upper-case letter of their own stay as they are, and bytes that are not
// valid UTF-8 pass through unchanged while the ASCII letters around them are still upper-cased.
TEST(UnicodeTest, UpperCaseMapsCoveredScriptsAndKeepsTheRest) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"select_1", "SELECT_1"},
      {"äöüÿ µ", "ÄÖÜŸ Μ"},
      {"ß", "ß"},                  // no one-to-one upper case
      {"ıſ", "IS"},                // dotless i, long s
      {"āčłž", "ĀČŁŽ"},            // Latin Extended-A
      {"αβγ ς ά ώ", "ΑΒΓ Σ Ά Ώ"},  // Greek
      {"привет ёж", "ПРИВЕТ ЁЖ"},  // Cyrillic
      {"漢字", "漢字"},
      {"a\xFF"
       "b\xC3",
       "A\xFF"
       "B\xC3"},  // invalid bytes kept
  };
  // EXPECT_EQ does not stop the test, so every pair is checked, and the input text is printed to
  // name the failing case.
  for (const auto& [text, upper] : cases) EXPECT_EQ(upperCase(text), upper) << text;
}

TEST(UnicodeTest, SplitWordsOnUnicodeWhiteSpace) {
  EXPECT_EQ(splitWords(" a\tb\xC2\xA0"
                       "c\xE3\x80\x80"
                       "d\xE2\x80\xA8 "),
            (std::vector<std::string_view>{"a", "b", "c", "d"}));
  // A lone lead byte of a white-space sequence is no white space.
  EXPECT_EQ(splitWords("a\xE3\x80 b"), (std::vector<std::string_view>{"a\xE3\x80", "b"}));
  // Text made only of white space gives an empty vector, not one empty word.
  EXPECT_EQ(splitWords("  "), std::vector<std::string_view>{});
  // Trimming takes white space off both ends only; the space inside "x y" stays.
  EXPECT_EQ(trimWhiteSpace("\xE2\x80\x83 x y\xC2\x85"), "x y");
  EXPECT_EQ(trimWhiteSpace("\xC2\xA0"), "");
}

// The pairs cover the empty text, ASCII, two- and four-byte sequences, a stray byte, and sequences
// rejected as overlong, as surrogates, as too large or as cut short.
TEST(UnicodeTest, Utf8Validity) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"plain", true},
      {"\xC3\xA4", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xFF", false},
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE2\x82", false},          // truncated
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(isValidUtf8(text), valid);
  // Every bad byte gets its own three-byte replacement: the stray byte and the two bytes of the
  // cut-short sequence make three replacements between "a" and "b", not two.
  EXPECT_EQ(replaceInvalidUtf8("a\xFF\xE2\x82"
                               "b"),
            "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");
}

}  // namespace
}  // namespace tovrel::db
