#include "app/recent/search_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace tovrel::app {
namespace {

TEST(FindBytes, AgreesWithStringFindOnRandomText) {
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 200, 'a');
    for (char& c : text) c = "ab\n"[random() % 3];
    std::string needle(1 + random() % 6, 'a');
    for (char& c : needle) c = "ab\n"[random() % 3];
    size_t from = text.empty() ? 0 : random() % (text.size() + 1);
    ASSERT_EQ(findBytes(text, needle, from), text.find(needle, from)) << text << " / " << needle << " @" << from;
  }
}

TEST(FindBytes, EdgesOfTheText) {
  EXPECT_EQ(findBytes("abc", "", 1), 1u);
  EXPECT_EQ(findBytes("abc", "abcd", 0), std::string::npos);
  EXPECT_EQ(findBytes("abc", "c", 4), std::string::npos);
  std::string text(100, 'x');
  text += "needle";
  EXPECT_EQ(findBytes(text, "needle", 0), 100u);
  EXPECT_EQ(findBytes(text, "needle", 101), std::string::npos);
}

TEST(CountByte, CountsEveryOccurrence) {
  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    // Every tenth text is long enough that the counters of the vector path are summed
    // more than once (they are bytes: 255 blocks of 16 at most between sums).
    std::string text(round % 10 == 0 ? 9000 + random() % 300 : random() % 300, 'x');
    for (char& c : text) c = random() % 4 == 0 ? '\n' : 'y';
    EXPECT_EQ(countByte(text, '\n'), static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
  }
  const std::string allNewlines(16 * 255 * 2 + 7, '\n');  // every lane full at each sum
  EXPECT_EQ(countByte(allNewlines, '\n'), allNewlines.size());
}

}  // namespace
}  // namespace tovrel::app
