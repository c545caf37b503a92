#include "app/recent/search_folded.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/recent/search_bytes.h"
#include "core/text/text_case.h"

namespace tovrel::app {
namespace {

// Every match of `needle` in `text`, found by searching the lower-cased text: the result
// FoldedSearch must give without lower-casing the whole text.
std::vector<size_t> expectedMatches(std::string_view text, const std::string& needle) {
  const std::string lowered = text::lowerCase(text);
  std::vector<size_t> matches;
  for (size_t at = findBytes(lowered, needle, 0); at != std::string::npos; at = findBytes(lowered, needle, at + 1)) {
    matches.push_back(at);
  }
  return matches;
}

std::vector<size_t> foundMatches(std::string_view text, const std::string& needle) {
  FoldedSearch search(needle);
  search.setText(text);
  std::vector<size_t> matches;
  for (size_t at = search.find(0); at != std::string::npos; at = search.find(at + 1)) matches.push_back(at);
  return matches;
}

TEST(FoldedSearch, FindsWhatTheLowerCasedTextHoldsOnRandomText) {
  // Pieces that lower-case differently: ASCII letters of both cases and other ASCII bytes,
  // two-byte letters whose lower case changes the lead byte (Cyrillic, Latin-1), a lone
  // lead byte, a lone continuation byte and an invalid byte, so that a candidate's window
  // begins or ends inside a character.
  const std::vector<std::string> pieces = {
      "a",        "A",        "b",        "B",        "@",
      "`",        "\n",       " ",        "\xC3\x84", "\xC3\xA4",
      "\xD0\x9C", "\xD0\xBC", "\xD0\x80", "\xD1\x90", "\xCE\xA3",
      "\xCF\x83", "\xC3",     "\x84",     "\xFF",     "\xE2\x80\xA6",
  };
  std::mt19937 random(7);
  auto randomText = [&](size_t pieceCount) {
    std::string text;
    for (size_t i = 0; i < pieceCount; ++i) text += pieces[random() % pieces.size()];
    return text;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string text = randomText(random() % 120);
    std::string needle;
    if (round % 2 == 0 && !text.empty()) {
      // A piece of the text itself, lower-cased, so that most rounds have matches; it may
      // cut a character in two.
      const size_t start = random() % text.size();
      needle = text::lowerCase(text.substr(start, 1 + random() % 6));
    } else {
      needle = text::lowerCase(randomText(1 + random() % 3));
    }
    ASSERT_EQ(foundMatches(text, needle), expectedMatches(text, needle)) << "text: " << text << " needle: " << needle;
  }
}

TEST(FoldedSearch, NeedlesWithAndWithoutAsciiBytes) {
  struct Case {
    std::string text;
    std::string needle;
    std::vector<size_t> matches;
  } cases[] = {
      {"Lagerhaus LAGERHAUS lagerHaus", "lagerhaus", {0, 10, 20}},
      {"a@b A`B", "a@b", {0}},                                         // '`' is '@' with the case bit, but no letter
      {"x\xC3\x84rger", "\xC3\xA4rger", {1}},                          // ÄRGER found as ärger
      {"\xD0\x9C\xD0\x98\xD0\xA0!", "\xD0\xBC\xD0\xB8\xD1\x80", {0}},  // МИР, no ASCII byte in the needle
      {"\xC3\xC3\x84", "\xC3\xA4", {1}},                               // a lone lead byte before a letter
      {"short", "longer than the text", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(foundMatches(c.text, c.needle), c.matches) << c.text;
}

TEST(FoldedSearch, ALongTextUsesTheVectorPathToItsLastPossibleStart) {
  // Matches at the start, across the 16-byte steps and at the very end of the text.
  std::string text(200, 'x');
  const std::vector<size_t> starts = {0, 15, 31, 47, 100, 191};
  for (size_t at : starts) text.replace(at, 9, at % 2 ? "LAGERHAUS" : "LagerHaus");
  ASSERT_EQ(expectedMatches(text, "lagerhaus"), starts);
  EXPECT_EQ(foundMatches(text, "lagerhaus"), starts);
}

}  // namespace
}  // namespace tovrel::app
