// checkKey: whether a column can become the primary key before a rebuild makes it one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/db/db.h"
#include "core/db/key_check.h"

#include "test_support/database.h"

namespace tovrel::db {
namespace {

using test_support::openWith;

// Each case builds table t fresh, fills it from the VALUES list and compares the whole KeyCheck,
// including the repeated value's display text and the count.
TEST(CheckKeyTest, AnswersByTheColumnsValues) {
  struct Case {
    std::string name;
    std::string column;  // of t (a, b TEXT, d DATETIME)
    std::string rows;    // VALUES list for (a, b, d)
    // Fields in order: ok, code, duplicate, count. An empty cell is NULL or '', and count is the
    // number of empty cells or the number of times the duplicate occurs.
    KeyCheck expected;
  };
  // Empty values win over repeats: in "empty before repeated", 'x' repeats, but NULL and '' give
  // pk_empty with count 2. Reals show integral values without ".0" and infinity as "Inf", and a
  // blob shows as its length. A date-time shows in UTC display form, so 10:00+02:00 reads
  // 08:00:00. Comparison is case-sensitive, so 'x' and 'X' count as unique.
  const Case cases[] = {
      {"unique", "a", "(1, 'x', NULL), (2, 'y', NULL), (3, 'z', NULL)", {true, "", "", 0}},
      {"empty table", "a", "", {true, "", "", 0}},
      {"repeated integer", "a", "(1, 'x', NULL), (2, 'y', NULL), (2, 'z', NULL)", {false, "pk_not_unique", "2", 2}},
      {"one null", "a", "(1, 'x', NULL), (NULL, 'y', NULL)", {false, "pk_empty", "", 1}},
      {"one empty text", "b", "(1, 'x', NULL), (2, '', NULL)", {false, "pk_empty", "", 1}},
      {"empty before repeated",
       "b",
       "(1, 'x', NULL), (2, 'x', NULL), (3, NULL, NULL), (4, '', NULL)",
       {false, "pk_empty", "", 2}},
      {"integral real", "a", "(3.0, 'x', NULL), (3.0, 'y', NULL), (3.0, 'z', NULL)", {false, "pk_not_unique", "3", 3}},
      {"fractional real", "a", "(2.5, 'x', NULL), (2.5, 'y', NULL)", {false, "pk_not_unique", "2.5", 2}},
      {"infinite real", "a", "(1e999, 'x', NULL), (1e999, 'y', NULL)", {false, "pk_not_unique", "Inf", 2}},
      {"repeated text", "b", "(1, 'Grüße', NULL), (2, 'Grüße', NULL)", {false, "pk_not_unique", "Grüße", 2}},
      {"text differing in case", "b", "(1, 'x', NULL), (2, 'X', NULL)", {true, "", "", 0}},
      {"binary blob", "a", "(x'ff00', 'x', NULL), (x'ff00', 'y', NULL)", {false, "pk_not_unique", R"({"blob":2})", 2}},
      {"date-time in its display form",
       "d",
       "(1, 'x', '2024-03-01T10:00:00+02:00'), (2, 'y', '2024-03-01T10:00:00+02:00')",
       {false, "pk_not_unique", "2024-03-01 08:00:00", 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens its own database, so no rows carry over between cases.
    auto db = openWith("CREATE TABLE t (a, b TEXT, d DATETIME);" +
                       (c.rows.empty() ? "" : "INSERT INTO t VALUES " + c.rows + ";"));
    auto check = checkKey(*db, "t", c.column);
    ASSERT_TRUE(check.ok()) << check.error();
    EXPECT_EQ(*check, c.expected);
  }
}

TEST(CheckKeyTest, JsonLeavesOutEmptyMembers) {
  // Empty code and duplicate texts and a zero count are left out, so a passing check is just
  // {"ok":true}.
  EXPECT_EQ(nlohmann::json(KeyCheck{true, "", "", 0}).dump(), R"({"ok":true})");
  EXPECT_EQ(nlohmann::json(KeyCheck{false, "pk_empty", "", 1}),
            nlohmann::json::parse(R"({"ok":false,"code":"pk_empty","count":1})"));
  EXPECT_EQ(nlohmann::json(KeyCheck{false, "pk_not_unique", "2", 2}),
            nlohmann::json::parse(R"({"ok":false,"code":"pk_not_unique","duplicate":"2","count":2})"));
}

TEST(CheckKeyTest, QuotesHostileNames) {
  // The table name carries a quote, a statement separator and a comment marker. If it were spliced
  // into SQL unquoted, it would drop keep.
  auto db = openWith(
      "CREATE TABLE keep (v);"
      "CREATE TABLE \"t\"\" WHERE 1; DROP TABLE keep; --\" (\"a \"\"b\"\" group\" INT);"
      "INSERT INTO \"t\"\" WHERE 1; DROP TABLE keep; --\" VALUES (5), (5);");
  auto check = checkKey(*db, "t\" WHERE 1; DROP TABLE keep; --", "a \"b\" group");
  ASSERT_TRUE(check.ok()) << check.error();
  EXPECT_EQ(*check, (KeyCheck{false, "pk_not_unique", "5", 2}));
  // keep still exists, so neither name ran as SQL.
  EXPECT_FALSE(db->exec("SELECT * FROM keep").error);
}

TEST(CheckKeyTest, UnknownColumnOrTableFails) {
  // Two equal rows: a column name read as a text literal would look repeated.
  auto db = openWith("CREATE TABLE t (a); INSERT INTO t VALUES (1), (1);");
  const std::pair<std::pair<std::string, std::string>, std::string> cases[] = {
      {{"t", "nope"}, "unknown column \"nope\""},
      {{"t", "A"}, "unknown column \"A\""},
      {{"nope", "a"}, "no such table: nope"},
  };
  for (const auto& [names, error] : cases) {
    auto check = checkKey(*db, names.first, names.second);
    ASSERT_FALSE(check.ok()) << error;
    EXPECT_EQ(check.error(), error);
  }
}

}  // namespace
}  // namespace tovrel::db
