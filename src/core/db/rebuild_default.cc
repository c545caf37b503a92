/*
 * Decides whether a column default, as SQLite stores it, may follow DEFAULT bare or needs
 * parentheses. A small scanner checks whether the whole text is a single number (optionally
 * signed), a quoted string, a blob literal or a name. Any other text is wrapped in parentheses.
 */
#include "core/db/rebuild_default.h"

namespace tovrel::db {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// SQLite reads every byte of a multi-byte UTF-8 character as part of a name.
bool isNameStart(char c) {
  // Any byte of 0x80 or above counts, so a name in UTF-8 letters is still read as a name.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool isNameChar(char c) { return isNameStart(c) || isDigit(c) || c == '$'; }

// The length of the quoted token that starts the text (quote character doubled inside),
// or 0 when it is not closed.
size_t quotedLength(std::string_view text, char quote) {
  for (size_t at = 1; at < text.size(); ++at) {
    if (text[at] != quote) continue;
    // A doubled quote is an escaped quote, not the end. For 'it''s', the quotes at 3 and 4 are
    // skipped and the result is 7.
    if (at + 1 < text.size() && text[at + 1] == quote) {
      ++at;
      continue;
    }
    return at + 1;
  }
  return 0;
}

bool isWholeQuoted(std::string_view text, char quote) {
  // The closing quote must be the last character. 'a' 'b' ends its first token at 3, so it is not
  // whole.
  return !text.empty() && text.front() == quote && quotedLength(text, quote) == text.size();
}

bool isBlobLiteral(std::string_view text) {
  // Needs x or X, then a quote, hex digits and a closing quote. x'' counts as a blob literal.
  if (text.size() < 3 || (text[0] != 'x' && text[0] != 'X')) return false;
  if (text[1] != '\'' || text.back() != '\'') return false;
  for (size_t at = 2; at + 1 < text.size(); ++at) {
    if (!isHexDigit(text[at])) return false;
  }
  return true;
}

bool isNumber(std::string_view text) {
  // "0x1F" is read as hex. "0x" alone fails here, then fails the decimal scan at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (size_t at = 2; at < text.size(); ++at) {
      if (!isHexDigit(text[at])) return false;
    }
    return true;
  }
  size_t at = 0;
  size_t digits = 0;
  while (at < text.size() && isDigit(text[at])) {
    ++at;
    ++digits;
  }
  // Digits may stand on either side of the dot, so "5." and ".5" pass, but "." alone has no digits
  // and fails.
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && isDigit(text[at])) {
      ++at;
      ++digits;
    }
  }
  if (digits == 0) return false;
  // An exponent needs at least one digit: "1e+5" passes, "1e" and "1e-" fail.
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    size_t start = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    if (at == start) return false;
  }
  return at == text.size();
}

bool isName(std::string_view text) {
  if (text.empty() || !isNameStart(text.front())) return false;
  for (char c : text) {
    if (!isNameChar(c)) return false;
  }
  return true;
}

// A default that may stand bare after DEFAULT.
bool isBareDefault(std::string_view text) {
  // A sign, then blanks, then a number, as in "- 5". A signed name such as "-x" is not bare.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    text.remove_prefix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return isNumber(text);
  }
  // The name case covers NULL, TRUE and CURRENT_DATE as well as plain words.
  return isNumber(text) || isWholeQuoted(text, '\'') || isBlobLiteral(text) || isName(text) ||
         isWholeQuoted(text, '"') || isWholeQuoted(text, '`');
}

}  // namespace

std::string defaultExpression(std::string_view stored) {
  // An empty default stays empty. "datetime('now')" becomes "(datetime('now'))", and "1 + 2"
  // becomes "(1 + 2)".
  if (stored.empty() || isBareDefault(stored)) return std::string(stored);
  return "(" + std::string(stored) + ")";
}

}  // namespace tovrel::db
