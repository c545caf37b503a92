// Cutting the text of an SQL cell into statements with their byte offsets, classifying a
// statement by its first words, and screening out the statements a session database refuses.
//
// Pure text processing over UTF-8 bytes: no state, no failures, linear in the text for any
// bytes. White space means Unicode white space; upper-casing is that of unicode.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel::db {

// One statement cut from a cell's text.
struct Statement {
  // As it will be run: leading white space and comments removed, trailing white space
  // removed, inner and trailing comments and the closing semicolon kept.
  std::string sql;
  // Byte position in the cell text of the first byte of sql.
  int64_t offset = 0;

  bool operator==(const Statement&) const = default;
};

// The statements of a cell text in text order (possibly none). Semicolons end statements
// except inside quotes, brackets, comments, and trigger bodies that have not reached END.
std::vector<Statement> split(std::string_view text);

// The text with each comment replaced by one space (an unclosed comment ends the text);
// quoted runs are copied whole.
std::string stripComments(std::string_view text);

// The number of leading bytes that are ASCII white space or comments.
std::size_t leadingSkip(std::string_view text);

// True when nothing but comments, white space and semicolons is in the text.
bool onlyCommentsOrSpace(std::string_view text);

// True when the words of the text (comments stripped) are exactly CREATE, or CREATE TEMP,
// or CREATE TEMPORARY: the text before the word TRIGGER of a trigger definition.
bool isCreate(std::string_view text);

// True when the last word of the text (comments stripped) is END.
bool endsWithEnd(std::string_view text);

// The first n words of the text, comments stripped, upper-cased (fewer when it has fewer).
std::vector<std::string> firstWords(std::string_view text, std::size_t n);

// The object a CREATE, DROP or ALTER statement touches.
struct ObjectRef {
  std::string kind;  // upper-cased, e.g. TABLE; empty when none is named
  std::string name;  // as written, quotes and brackets trimmed; may be empty
};
ObjectRef objectOf(std::string_view statement);

// "attach_forbidden" for ATTACH and DETACH, "vacuum_into_forbidden" for VACUUM ... INTO,
// empty when the statement is allowed. A word screen only: SQLite's authorizer on every
// connection is the backstop for forms the screen cannot see (ATTACH'x.db'AS x).
std::string forbidden(std::string_view statement);

}  // namespace tovrel::db
