/*
 * Tests quoteIdent, which wraps a name in double quotes and doubles any quote inside it, and
 * quoteForMessage, which quotes text for error messages using backslash escapes.
 */
#include "core/db/statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrel::db {
namespace {

TEST(StatementTest, QuoteIdentDoublesQuotes) {
  EXPECT_EQ(quoteIdent("plain"), "\"plain\"");
  EXPECT_EQ(quoteIdent("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(quoteIdent(""), "\"\"");
}

TEST(StatementTest, QuoteForMessageEscapesLikeGo) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x", R"("x")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"l1\nl2\tt\r", R"("l1\nl2\tt\r")"},
      {std::string("nul\0", 4), R"("nul\x00")"},
      {"\x7f\x1b", R"("\x7f\x1b")"},
      {"über", "\"über\""},
      {"\xFF", R"("\xff")"},
      {"a\xC2\xA0"
       "b",
       R"("a\u00a0b")"},
      {"\xE2\x80\xA8", R"("\u2028")"},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(quoteForMessage(text), quoted);
}

}  // namespace
}  // namespace tovrel::db
