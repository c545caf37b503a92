/*
 * Tests the helpers that cut SQL text into statements. split returns each statement's text and
 * byte offset. The smaller helpers remove comments, measure leading space and comments, and
 * recognise CREATE [TEMP] prefixes and a closing END. Others read the first words in upper case,
 * name the object a schema statement touches, and screen out ATTACH, DETACH and VACUUM INTO. Most
 * tests are tables of input and expected output, with the input or a case name shown in failure
 * messages. The last test checks that long inputs stay linear.
 */
#include "core/db/split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrel::db {
namespace {

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<Statement> statements;
};

// The body holds two semicolons before END, and split must keep all of it as one statement.
const std::string kTrigger =
    "CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO log VALUES (1); "
    "UPDATE c SET n = n + 1; END;";

// After CREATE, optionally followed by TEMP or TEMPORARY, a TRIGGER word lets semicolons pass
// until one follows an END outside quotes and comments. A CASE expression's END therefore closes
// the trigger early, at offset 73 in that case. DROP TRIGGER, CREATE OR TRIGGER and words that
// only contain trigger open no body.
TEST(SplitTest, CutsCellTextIntoStatementsWithOffsets) {
  // Offsets are byte positions in the input. In "SELECT 1; SELECT 2" the first statement takes 9
  // bytes and a space follows, so the second starts at 10. Leading space and comments are skipped
  // before the offset is taken, and text after the last statement that is only comments
  // disappears. An unclosed quote or bracket runs to the end of the text. Offsets count bytes: a
  // no-break space moves the start to 2, and a 7-byte comment plus a 3-byte ideographic space move
  // it to 10.
  const std::vector<SplitCase> cases = {
      {"empty", "", {}},
      {"only space comments and semicolons", " ;\n-- note\n/* x */ ;;\t", {}},
      {"two statements", "SELECT 1; SELECT 2", {{"SELECT 1;", 0}, {"SELECT 2", 10}}},
      {"leading line comment", "-- note\nSELECT 1;", {{"SELECT 1;", 8}}},
      {"trailing line comment vanishes", "SELECT 1; -- done", {{"SELECT 1;", 0}}},
      {"inner comment kept", "SELECT 1 /* x */;", {{"SELECT 1 /* x */;", 0}}},
      {"quotes and brackets hide semicolons",
       "SELECT 'a;b'; SELECT [c;d];",
       {{"SELECT 'a;b';", 0}, {"SELECT [c;d];", 14}}},
      {"doubled quote", "SELECT 'it''s; fine';", {{"SELECT 'it''s; fine';", 0}}},
      {"unclosed quote runs to the end", "SELECT 'open; SELECT 2;", {{"SELECT 'open; SELECT 2;", 0}}},
      {"unclosed bracket runs to the end", "SELECT [a; SELECT 2", {{"SELECT [a; SELECT 2", 0}}},
      {"unclosed block comment", "SELECT 1; /* open; SELECT 2", {{"SELECT 1;", 0}}},
      {"backtick and double quote", "SELECT `a;b`, \"c;d\"; X", {{"SELECT `a;b`, \"c;d\";", 0}, {"X", 21}}},
      {"trigger body", kTrigger, {{kTrigger, 0}}},
      {"temp trigger",
       "CREATE TEMP TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END; SELECT 2;",
       {{"CREATE TEMP TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END;", 0}, {"SELECT 2;", 62}}},
      {"lower-case temporary trigger",
       "create temporary trigger tr after insert on t begin select 1; end;",
       {{"create temporary trigger tr after insert on t begin select 1; end;", 0}}},
      {"if not exists behind trigger",
       "CREATE TRIGGER IF NOT EXISTS tr AFTER INSERT ON t BEGIN SELECT 1; END;",
       {{"CREATE TRIGGER IF NOT EXISTS tr AFTER INSERT ON t BEGIN SELECT 1; END;", 0}}},
      {"comment before trigger keyword",
       "CREATE /* c */ TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END;",
       {{"CREATE /* c */ TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END;", 0}}},
      {"drop trigger is no trigger body", "DROP TRIGGER tr; SELECT 1;", {{"DROP TRIGGER tr;", 0}, {"SELECT 1;", 17}}},
      {"create or replace is not create",
       "CREATE OR TRIGGER x; SELECT 1;",
       {{"CREATE OR TRIGGER x;", 0}, {"SELECT 1;", 21}}},
      {"case end closes the trigger early",
       "CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT CASE WHEN 1 THEN 2 END; SELECT 3;",
       {{"CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT CASE WHEN 1 THEN 2 END;", 0}, {"SELECT 3;", 73}}},
      {"end in a comment does not count",
       "CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1 -- END\n; END; SELECT 2",
       {{"CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1 -- END\n; END;", 0}, {"SELECT 2", 65}}},
      {"trigger word inside another word",
       "SELECT triggered; SELECT 2;",
       {{"SELECT triggered;", 0}, {"SELECT 2;", 18}}},
      {"trailing white space trimmed", "  SELECT 1 ;  \n", {{"SELECT 1 ;", 2}}},
      {"non-ASCII white space counted in the offset", "\xC2\xA0SELECT 1;", {{"SELECT 1;", 2}}},
      {"ideographic space after a comment", "/* c */\xE3\x80\x80SELECT 1", {{"SELECT 1", 10}}},
      {"invalid UTF-8 is an ordinary byte", "SELECT '\xFF'; \xFF;", {{"SELECT '\xFF';", 0}, {"\xFF;", 12}}},
  };
  // The second loop checks that each statement's text is an exact slice of the input at its
  // offset, so split never rewrites the text inside a statement.
  for (const auto& c : cases) {
    EXPECT_EQ(split(c.text), c.statements) << c.name;
    for (const auto& statement : split(c.text)) {
      EXPECT_EQ(c.text.substr(static_cast<std::size_t>(statement.offset), statement.sql.size()), statement.sql)
          << c.name;
    }
  }
}

TEST(SplitTest, StripCommentsReplacesCommentsAndKeepsQuotes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a -- x\nb", "a  b"},
      {"a -- x", "a "},
      {"a /* x */ b", "a   b"},
      {"a /* x", "a "},
      {"'--' \"/*\" `x--`", "'--' \"/*\" `x--`"},
      {"'it''s' -- c", "'it''s' "},
      {"[--] x", "["},
      {"/*/ x */y", " y"},
      {"a-b/c", "a-b/c"},
  };
  for (const auto& [text, stripped] : cases) EXPECT_EQ(stripComments(text), stripped) << text;
}

TEST(SplitTest, LeadingSkipAndOnlyComments) {
  // The 16 bytes are 3 bytes of white space, the 5-byte line comment with its line feed, the
  // 7-byte block comment and one space. A comment with no end is skipped up to the end of the
  // text.
  EXPECT_EQ(leadingSkip(" \t\n-- a\n/* b */ SELECT"), 16u);
  EXPECT_EQ(leadingSkip("-- no line feed"), 15u);
  EXPECT_EQ(leadingSkip("/* open"), 7u);
  EXPECT_EQ(leadingSkip("\xC2\xA0x"), 0u);  // only ASCII white space is skipped
  EXPECT_TRUE(onlyCommentsOrSpace(" -- a\n /* b */ ;"));
  EXPECT_TRUE(onlyCommentsOrSpace(";;"));
  // Unlike leadingSkip, this accepts an ideographic space, and empty statements between semicolons
  // count as nothing.
  EXPECT_TRUE(onlyCommentsOrSpace("\xE3\x80\x80;"));
  EXPECT_FALSE(onlyCommentsOrSpace("; x"));
  // An empty string literal counts as content, so the text is not only comments.
  EXPECT_FALSE(onlyCommentsOrSpace("'' ;"));
}

TEST(SplitTest, CreateAndEndTests) {
  // isCreate asks whether the text so far is CREATE, optionally followed by TEMP or TEMPORARY, in
  // any case and after comments. Any other word after it, OR included, makes the answer false.
  const std::vector<std::pair<std::string, bool>> creates = {
      {"CREATE ", true},
      {"create temp ", true},
      {"Create Temporary", true},
      {"/* x */ CREATE", true},
      {"CREATE OR ", false},
      {"X CREATE ", false},
      {"", false},
      {"CREATE TEMP X", false},
  };
  for (const auto& [text, expected] : creates) EXPECT_EQ(isCreate(text), expected) << text;
  // endsWithEnd needs END as a whole word at the end, in any case. Trailing comments are ignored,
  // but an END inside quotes does not count.
  const std::vector<std::pair<std::string, bool>> ends = {
      {"BEGIN SELECT 1; END", true},
      {"x end ", true},
      {"x END -- c", true},
      {"x ENDS", false},
      {"x 'END'", false},
      {"", false},
      {"x END/* c */", true},
      {"xEND", false},
  };
  for (const auto& [text, expected] : ends) EXPECT_EQ(endsWithEnd(text), expected) << text;
}

TEST(SplitTest, FirstWordsAreUpperCasedWithoutComments) {
  // firstWords skips comments, splits on white space, upper-cases the words and returns at most n
  // of them, or fewer when the text runs out. ü is upper-cased while ß stays as it is.
  EXPECT_EQ(firstWords("/* c */ select\t* from t", 2), (std::vector<std::string>{"SELECT", "*"}));
  EXPECT_EQ(firstWords("-- only a comment", 1), std::vector<std::string>{});
  EXPECT_EQ(firstWords("with x", 5), (std::vector<std::string>{"WITH", "X"}));
  EXPECT_EQ(firstWords("straße übel", 2), (std::vector<std::string>{"STRAßE", "ÜBEL"}));
}

TEST(SplitTest, ObjectOfSchemaStatements) {
  struct Case {
    std::string statement;
    std::string verb, kind, name;
  };
  // The expected kinds and names show TEMP, UNIQUE and IF NOT EXISTS passed over and quotes
  // removed from the name. A schema prefix such as main.v is kept, and a missing name gives an
  // empty string.
  const std::vector<Case> cases = {
      {"CREATE TABLE IF NOT EXISTS \"Orders\"(id INTEGER)", "CREATE", "TABLE", "Orders"},
      {"create unique index ix on t(a)", "CREATE", "INDEX", "ix"},
      {"ALTER TABLE t ADD COLUMN c", "ALTER", "TABLE", "t"},
      {"DROP VIEW", "DROP", "VIEW", ""},
      {"CREATE TEMP VIEW main.v AS SELECT 1", "CREATE", "VIEW", "main.v"},
      {"CREATE VIRTUAL TABLE [f t] USING fts5(x)", "CREATE", "TABLE", "f"},
      {"DROP TABLE IF EXISTS `x`;", "DROP", "TABLE", "x"},
      {"DROP TABLE IF EXISTS", "DROP", "TABLE", "EXISTS"},
      {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END;", "CREATE", "TRIGGER", "tr"},
      {"CREATE", "CREATE", "", ""},
  };
  for (const auto& c : cases) {
    // at(0) would throw on text with no words, so every case starts with its verb.
    ASSERT_EQ(firstWords(c.statement, 1).at(0), c.verb) << c.statement;
    const ObjectRef object = objectOf(c.statement);
    EXPECT_EQ(object.kind, c.kind) << c.statement;
    EXPECT_EQ(object.name, c.name) << c.statement;
  }
}

TEST(SplitTest, ForbiddenScreensAttachAndVacuumInto) {
  // forbidden returns an error code, or an empty string when the statement may run. It reads words
  // outside quotes and comments, in any case. ATTACH and DETACH both give attach_forbidden, and
  // INTO after VACUUM, with or without a schema name, gives vacuum_into_forbidden.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"attach 'x.db' as x", "attach_forbidden"},
      {"/* c */ DETACH x", "attach_forbidden"},
      {"VACUUM INTO 'copy.db'", "vacuum_into_forbidden"},
      {"vacuum main into 'copy.db'", "vacuum_into_forbidden"},
      {"VACUUM", ""},
      {"SELECT 'ATTACH'", ""},
      {"SELECT 1 INTO", ""},
      {"VACUUM -- INTO 'x'", ""},
      // Glued forms pass the word screen; the authorizer stops them (attach_guard_test).
      {"ATTACH'x.db'AS x", ""},
  };
  for (const auto& [statement, code] : cases) EXPECT_EQ(forbidden(statement), code) << statement;
}

TEST(SplitTest, LongInputsStayLinear) {
  // A trigger body with a hundred thousand semicolons and a statement with as many TRIGGER
  // words: both would take minutes if each test re-read the statement from its start.
  std::string body = "CREATE TRIGGER tr AFTER INSERT ON t BEGIN ";
  for (int i = 0; i < 100'000; ++i) body += "SELECT 1;";
  body += " END;";
  // All hundred thousand semicolons sit inside the trigger body, so the whole text is one
  // statement.
  EXPECT_EQ(split(body).size(), 1u);
  std::string words = "SELECT ";
  for (int i = 0; i < 100'000; ++i) words += "trigger ";
  // TRIGGER words with no CREATE before them open no body, so this is one statement too.
  EXPECT_EQ(split(words).size(), 1u);
}

}  // namespace
}  // namespace tovrel::db
