#include "core/db/rebuild_identifiers.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>

#include "core/db/statement.h"

namespace tovrel::db {
namespace {

// The words that the data panel's scripts always quote, compared upper-cased.
constexpr std::array<std::string_view, 35> kQuotedWords = {
    "ADD",     "ALL",    "ALTER", "AND",    "AS",     "BY",     "CHECK",   "COLUMN",     "CREATE",
    "DEFAULT", "DELETE", "DROP",  "FROM",   "GROUP",  "IN",     "INDEX",   "INSERT",     "INTO",
    "KEY",     "NOT",    "NULL",  "ON",     "OR",     "ORDER",  "PRIMARY", "REFERENCES", "SELECT",
    "SET",     "TABLE",  "TO",    "UNIQUE", "UPDATE", "VALUES", "VIEW",    "WHERE"};

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '_'; }

bool isKeyword(std::string_view name) {
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
  if (std::find(kQuotedWords.begin(), kQuotedWords.end(), upper) != kQuotedWords.end()) return true;
  // Every other SQLite keyword as well: a bare LIMIT breaks the script, and a bare
  // CURRENT_DATE in the copying SELECT reads today's date instead of the column.
  return sqlite3_keyword_check(name.data(), static_cast<int>(name.size())) != 0;
}

bool isPlainName(std::string_view name) {
  if (name.empty() || isAsciiDigit(name.front())) return false;
  return std::all_of(name.begin(), name.end(), isNameChar);
}

// Reads the text from `at` on; each step advances `at` past what it accepted.
class TypeNameReader {
 public:
  explicit TypeNameReader(std::string_view text) : text_(text) {}

  bool atEnd() const { return at_ == text_.size(); }
  bool peek(char c) const { return at_ < text_.size() && text_[at_] == c; }
  bool accept(char c) {
    if (!peek(c)) return false;
    ++at_;
    return true;
  }
  void skipBlanks() {
    while (peek(' ')) ++at_;
  }
  // A name that is no keyword: SQLite would end the type name at a keyword and read the
  // rest as a column constraint.
  bool word() {
    size_t start = at_;
    if (at_ == text_.size() || isAsciiDigit(text_[at_])) return false;
    while (at_ < text_.size() && isNameChar(text_[at_])) ++at_;
    return at_ > start && !isKeyword(text_.substr(start, at_ - start));
  }
  bool signedNumber() {
    if (!accept('+')) accept('-');
    if (!digits()) return false;
    return !accept('.') || digits();
  }

 private:
  bool digits() {
    size_t start = at_;
    while (at_ < text_.size() && isAsciiDigit(text_[at_])) ++at_;
    return at_ > start;
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

bool isPlainTypeName(std::string_view type) {
  TypeNameReader reader(type);
  reader.skipBlanks();
  if (!reader.word()) return false;
  for (;;) {
    reader.skipBlanks();
    if (reader.atEnd()) return true;
    if (reader.peek('(')) break;
    if (!reader.word()) return false;
  }
  reader.accept('(');
  reader.skipBlanks();
  if (!reader.signedNumber()) return false;
  reader.skipBlanks();
  if (reader.accept(',')) {
    reader.skipBlanks();
    if (!reader.signedNumber()) return false;
    reader.skipBlanks();
  }
  if (!reader.accept(')')) return false;
  reader.skipBlanks();
  return reader.atEnd();
}

std::string quoteIdentIfNeeded(std::string_view name) {
  if (isPlainName(name) && !isKeyword(name)) return std::string(name);
  return quoteIdent(name);
}

std::vector<std::string> quoteAll(const std::vector<std::string>& names) {
  std::vector<std::string> quoted;
  quoted.reserve(names.size());
  for (const std::string& name : names) quoted.push_back(quoteIdentIfNeeded(name));
  return quoted;
}

std::string joinTexts(const std::vector<std::string>& texts, std::string_view separator) {
  std::string joined;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined += separator;
    joined += texts[i];
  }
  return joined;
}

}  // namespace tovrel::db
