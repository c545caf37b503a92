// Statement splitting and classification on arbitrary bytes: never crash, never hang, and
// every statement is found at its offset. Split is also compared with a direct reading of
// its rules that re-tests each prefix from the statement start (quadratic, but exact).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/split.h"
#include "core/db/unicode.h"

namespace {

using tovrel::db::Statement;

// Quotes that open a string whose doubled quote character stands for the quote itself.
bool isQuote(char c) { return c == '"' || c == '\'' || c == '`'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// Every byte from 0x80 upward counts as part of a word. For example, "TRIGGER" followed by a UTF-8
// letter is one word and does not equal TRIGGER.
bool isWordByte(char c) { return isLetter(c) || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80; }

// Pieces holding only comments or space are dropped. The offset points at the first byte of the
// trimmed SQL: begin, plus the leading skip, plus the white space trimmed from the front of the
// rest.
void emit(std::string_view text, std::size_t begin, std::size_t end, std::vector<Statement>& out) {
  const std::string_view piece = text.substr(begin, end - begin);
  if (tovrel::db::onlyCommentsOrSpace(piece)) return;
  const std::size_t skip = tovrel::db::leadingSkip(piece);
  const std::string_view rest = piece.substr(skip);
  const std::string_view sql = tovrel::db::trimWhiteSpace(rest);
  out.push_back({std::string(sql), static_cast<int64_t>(begin + skip + (sql.data() - rest.data()))});
}

std::vector<Statement> referenceSplit(std::string_view text) {
  std::vector<Statement> out;
  std::size_t start = 0, at = 0;
  bool inTrigger = false;
  // Returns the position just past the match, or the text's end when there is none. An
  // unterminated comment or bracket therefore swallows the rest of the input.
  const auto find = [&](std::string_view what, std::size_t from) {
    const std::size_t found = text.find(what, from);
    return found == std::string_view::npos ? text.size() : found + what.size();
  };
  while (at < text.size()) {
    const char c = text[at];
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    if (isQuote(c)) {
      std::size_t scan = at + 1;
      for (;;) {
        const std::size_t close = text.find(c, scan);
        if (close == std::string_view::npos) {
          at = text.size();
          break;
        }
        // A doubled quote character is an escaped quote, so scanning resumes after the pair. An
        // unclosed string runs to the end of the text.
        if (close + 1 < text.size() && text[close + 1] == c) {
          scan = close + 2;
          continue;
        }
        at = close + 1;
        break;
      }
    } else if (c == '-' && next == '-') {
      at = find("\n", at + 2);
    } else if (c == '[') {
      at = find("]", at + 1);
    } else if (c == '/' && next == '*') {
      at = find("*/", at + 2);
    } else if (c == ';') {
      // Inside a CREATE ... TRIGGER statement, a ';' ends the statement only when the text so far
      // ends with END. This keeps the body's statements inside the trigger.
      if (inTrigger && !tovrel::db::endsWithEnd(text.substr(start, at - start))) {
        ++at;
        continue;
      }
      // The ';' belongs to the statement it ends.
      emit(text, start, at + 1, out);
      start = at + 1;
      inTrigger = false;
      ++at;
    } else if (isLetter(c)) {
      const std::size_t word = at;
      while (at < text.size() && isWordByte(text[at])) ++at;
      // Trigger mode starts only when the statement so far begins as a CREATE, and it ends at the
      // next statement boundary.
      if (!inTrigger && tovrel::db::upperCase(text.substr(word, at - word)) == "TRIGGER" &&
          tovrel::db::isCreate(text.substr(start, word - start))) {
        inTrigger = true;
      }
    } else {
      ++at;
    }
  }
  // Trailing text without a ';' becomes a final statement.
  if (start < text.size()) emit(text, start, text.size(), out);
  return out;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<Statement> statements = tovrel::db::split(text);
  int64_t previousEnd = 0;
  for (const Statement& statement : statements) {
    // Statements come in order and never overlap: each starts at or after the end of the previous
    // one.
    check(statement.offset >= previousEnd);
    check(static_cast<std::size_t>(statement.offset) + statement.sql.size() <= text.size());
    // The SQL text must appear verbatim at its offset within the input.
    check(text.substr(static_cast<std::size_t>(statement.offset)).starts_with(statement.sql));
    check(!statement.sql.empty());
    previousEnd = statement.offset + static_cast<int64_t>(statement.sql.size());

    (void)tovrel::db::firstWords(statement.sql, 1);
    (void)tovrel::db::objectOf(statement.sql);
    (void)tovrel::db::forbidden(statement.sql);
  }
  // The reference calls endsWithEnd and isCreate on ever longer prefixes, so only inputs up to
  // 2048 bytes are compared against it.
  if (size <= 2048) check(statements == referenceSplit(text));

  const std::string stripped = tovrel::db::stripComments(text);
  // Stripping comments never makes the text longer.
  check(stripped.size() <= text.size());
  check(tovrel::db::leadingSkip(text) <= text.size());
  (void)tovrel::db::firstWords(text, 3);
  (void)tovrel::db::objectOf(text);
  (void)tovrel::db::forbidden(text);
  (void)tovrel::db::isCreate(text);
  (void)tovrel::db::endsWithEnd(text);
  // Replacing invalid sequences must leave valid UTF-8 for any input.
  check(tovrel::db::isValidUtf8(tovrel::db::replaceInvalidUtf8(text)));
  return 0;
}
