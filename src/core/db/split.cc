/*
 * Cuts SQL cell text into statements with one forward scan in split, which skips quoted runs,
 * bracketed names and comments and cuts at each semicolon. Inside CREATE [TEMP] TRIGGER it cuts
 * only where the statement so far ends with the word END. To decide that without rescanning, one
 * StrippedPrefix per statement strips comments incrementally and tracks its words, so each byte is
 * fed to it once. The other public helpers re-strip a single statement with stripComments and
 * reason over the white-space-separated words from splitWords.
 */
#include "core/db/split.h"

#include <optional>

#include "core/db/unicode.h"

namespace tovrel::db {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Brackets are not quotes here; only split treats [ ... ] as a skipped run.
bool isQuote(char c) { return c == '"' || c == '\'' || c == '`'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isWordByte(char c) {
  // Bytes from 0x80 up count as word bytes, so a multi-byte UTF-8 letter glued to TRIGGER makes a
  // longer word that does not match.
  return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
// '\t' through '\r' covers tab, line feed, vertical tab, form feed and carriage return.
bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The position of the next byte at or after `at` (and before `end`) that may open a quoted
// run or a comment, or `end`.
std::size_t nextSpecial(std::string_view text, std::size_t at, std::size_t end = npos) {
  if (end > text.size()) end = text.size();
  while (at < end) {
    const char c = text[at];
    // A lone '-' or '/' is returned too; callers check the second byte themselves.
    if (isQuote(c) || c == '-' || c == '/') return at;
    ++at;
  }
  return end;
}

bool startsPair(std::string_view text, std::size_t at, char first, char second) {
  // at must be inside the text; only the second byte is bounds-checked.
  return text[at] == first && at + 1 < text.size() && text[at + 1] == second;
}

// Position behind the quoted run that opens at text[at]; a doubled quote does not close
// it; an unclosed run ends at the end of the text.
std::size_t quotedRunEnd(std::string_view text, std::size_t at) {
  const char quote = text[at];
  std::size_t next = at + 1;
  for (;;) {
    // Example: for 'a''b' at 0 the first match at 2 is doubled, so the search resumes at 4, finds
    // 5 and returns 6.
    const std::size_t close = text.find(quote, next);
    if (close == npos) return text.size();
    if (close + 1 < text.size() && text[close + 1] == quote) {
      next = close + 2;
      continue;
    }
    return close + 1;
  }
}

// Position behind the line feed that ends the line comment opening at text[at], or npos.
std::size_t lineCommentEnd(std::string_view text, std::size_t at) {
  // npos means the comment runs to the end of the text; split and leadingSkip then take the text
  // size, while stripComments drops the rest.
  const std::size_t feed = text.find('\n', at + 2);
  return feed == npos ? npos : feed + 1;
}

// Position behind the "*/" that closes the block comment opening at text[at], or npos. The
// search starts behind the opening pair, so "/*/" is not closed.
std::size_t blockCommentEnd(std::string_view text, std::size_t at) {
  const std::size_t close = text.find("*/", at + 2);
  return close == npos ? npos : close + 2;
}

bool upperEquals(std::string_view word, std::string_view keyword) {
  // Upper-casing at most halves the byte length (long s, dotless i), so longer words
  // cannot match and need not be converted.
  if (word.size() > 2 * keyword.size()) return false;
  return upperCase(word) == keyword;
}

// stripComments of text[start, end) computed incrementally while end moves forward, with
// the words of the stripped text tracked as far as Split needs them: how many there are,
// the first two, and the last. Keeps Split linear for any input.
//
// Valid only at positions where text[end] is a letter or a semicolon (or the end of the
// text): there no comment opener, doubled quote or multi-byte character straddles end,
// so the stripped prefix equals stripComments(text.substr(start, end - start)).
class StrippedPrefix {
 public:
  // Feeding starts at the statement's first byte with no open quote or comment.
  StrippedPrefix(std::string_view text, std::size_t start) : text_(text), fed_(start) {}

  // end must not decrease between calls; feed appends only text_[fed_, end) and trackWords scans
  // only the newly stripped bytes, which is what keeps the total work linear.
  void advanceTo(std::size_t end) {
    feed(end);
    trackWords();
  }

  bool isCreate() const {
    // A third word before TRIGGER, as in CREATE TEMP X TRIGGER, means this is not a trigger
    // definition.
    if (wordCount_ == 0 || wordCount_ > 2) return false;
    if (!upperEquals(word(first_), "CREATE")) return false;
    return wordCount_ == 1 || upperEquals(word(second_), "TEMP") || upperEquals(word(second_), "TEMPORARY");
  }

  bool endsWithEnd() const { return wordCount_ > 0 && upperEquals(word(last_), "END"); }

 private:
  enum class State { kNormal, kQuote, kLineComment, kBlockComment };
  struct Span {
    std::size_t begin = 0, end = 0;
  };

  // The loop stops at end in whatever state it is in; state_ and quote_ persist, so the next call
  // resumes inside a quote or comment. Pairs are recognised only when both bytes lie before end,
  // which is why end must sit on a letter or semicolon.
  void feed(std::size_t end) {
    std::size_t at = fed_;
    while (at < end) {
      const bool pairFits = at + 1 < end;
      switch (state_) {
        case State::kNormal: {
          const std::size_t special = nextSpecial(text_, at, end);
          stripped_.append(text_.substr(at, special - at));
          at = special;
          if (at == end) break;
          const char c = text_[at];
          const bool pairAfter = at + 1 < end;
          if (isQuote(c)) {
            quote_ = c;
            state_ = State::kQuote;
            stripped_.push_back(c);
            ++at;
          } else if (pairAfter && c == '-' && text_[at + 1] == '-') {
            state_ = State::kLineComment;
            at += 2;
          } else if (pairAfter && c == '/' && text_[at + 1] == '*') {
            state_ = State::kBlockComment;
            at += 2;
          } else {
            stripped_.push_back(c);
            ++at;
          }
          break;
        }
        case State::kQuote: {
          // Quoted bytes are copied unchanged; comment openers inside them are not recognised.
          const std::size_t close = findBefore(quote_, at, end);
          stripped_.append(text_.substr(at, close - at));
          at = close;
          if (at == end) break;
          stripped_.push_back(quote_);
          // A doubled quote is copied as two quotes and the run stays open.
          if (at + 1 < end && text_[at + 1] == quote_) {
            stripped_.push_back(quote_);
            at += 2;
          } else {
            state_ = State::kNormal;
            ++at;
          }
          break;
        }
        // The comment and its line feed become one space once the feed is reached; an unclosed
        // comment adds nothing, matching stripComments.
        case State::kLineComment:
          at = findBefore('\n', at, end);
          if (at < end) {
            stripped_.push_back(' ');
            state_ = State::kNormal;
            ++at;
          }
          break;
        case State::kBlockComment:
          if (pairFits && text_[at] == '*' && text_[at + 1] == '/') {
            stripped_.push_back(' ');
            state_ = State::kNormal;
            at += 2;
          } else {
            at = findBefore('*', at + 1, end);
          }
          break;
      }
    }
    fed_ = at;
  }

  // The position of the next `c` in text_[from, end), or end.
  std::size_t findBefore(char c, std::size_t from, std::size_t end) const {
    if (from >= end) return end;
    // Cutting the view at end keeps the search from looking past end.
    const std::size_t found = text_.substr(0, end).find(c, from);
    return found == npos ? end : found;
  }

  // A word is any run of non-space bytes, so punctuation and quotes stay attached (CREATE( is one
  // word). For a non-ASCII byte, a positive whiteSpaceLengthAt result is taken as the byte length
  // of a white-space character to skip. inWord_ persists across calls, so a word cut by end
  // continues on the next call.
  void trackWords() {
    const std::string_view stripped = stripped_;
    while (scanned_ < stripped.size()) {
      const auto byte = static_cast<unsigned char>(stripped[scanned_]);
      const std::size_t space =
          byte < 0x80 ? (isAsciiSpace(static_cast<char>(byte)) ? 1 : 0) : whiteSpaceLengthAt(stripped, scanned_);
      if (space > 0) {
        inWord_ = false;
        scanned_ += space;
        continue;
      }
      if (!inWord_) {
        inWord_ = true;
        ++wordCount_;
        last_.begin = scanned_;
      }
      ++scanned_;
      last_.end = scanned_;
      // first_ and second_ copy last_ on every byte while their word is the current one, so they
      // grow to the word's full length.
      if (wordCount_ == 1) first_ = last_;
      if (wordCount_ == 2) second_ = last_;
    }
  }

  // Spans hold offsets into stripped_, not pointers, so appends that reallocate stripped_ leave
  // them valid.
  std::string_view word(Span span) const {
    return std::string_view(stripped_).substr(span.begin, span.end - span.begin);
  }

  std::string_view text_;
  // fed_ is how far text_ has been stripped; scanned_ is how far stripped_ has been split into
  // words.
  std::size_t fed_;
  State state_ = State::kNormal;
  char quote_ = 0;
  std::string stripped_;
  std::size_t scanned_ = 0;
  bool inWord_ = false;
  std::size_t wordCount_ = 0;
  Span first_, second_, last_;
};

// The piece includes its closing semicolon. Example: for "  -- c\n SELECT 1;" leadingSkip gives 8,
// so sql is "SELECT 1;" at offset begin + 8.
void emitPiece(std::string_view text, std::size_t begin, std::size_t end, std::vector<Statement>& out) {
  const std::string_view piece = text.substr(begin, end - begin);
  // A piece holding only comments, space or the semicolon is dropped, so split yields no empty
  // statements.
  if (onlyCommentsOrSpace(piece)) return;
  const std::size_t skip = leadingSkip(piece);
  const std::string_view rest = piece.substr(skip);
  const std::string_view sql = trimWhiteSpace(rest);
  // Non-ASCII white space left after the skip is trimmed too; the offset counts it so that
  // the statement is always found at its offset.
  const std::size_t trimmedFront = static_cast<std::size_t>(sql.data() - rest.data());
  out.push_back(Statement{std::string(sql), static_cast<int64_t>(begin + skip + trimmedFront)});
}

// The returned views point into storage, which the caller must keep alive while using them.
std::vector<std::string_view> strippedWords(std::string_view text, std::string& storage) {
  storage = stripComments(text);
  return splitWords(storage);
}

}  // namespace

// prefix is rebuilt at each statement start and only advanced at a TRIGGER word or at a semicolon
// inside a trigger, the two positions where StrippedPrefix is valid.
std::vector<Statement> split(std::string_view text) {
  std::vector<Statement> statements;
  std::size_t start = 0;
  bool inTrigger = false;
  std::optional<StrippedPrefix> prefix(std::in_place, text, start);
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (isQuote(c)) {
      at = quotedRunEnd(text, at);
    } else if (startsPair(text, at, '-', '-')) {
      const std::size_t end = lineCommentEnd(text, at);
      at = end == npos ? text.size() : end;
    } else if (c == '[') {
      const std::size_t close = text.find(']', at + 1);
      at = close == npos ? text.size() : close + 1;
    } else if (startsPair(text, at, '/', '*')) {
      const std::size_t end = blockCommentEnd(text, at);
      at = end == npos ? text.size() : end;
    } else if (c == ';') {
      // Inside a trigger body a semicolon ends the statement only after END. Example: in CREATE
      // TRIGGER t AFTER INSERT ON a BEGIN SELECT 1; END; the first semicolon follows the word 1
      // and is passed over, while the second follows END and cuts.
      if (inTrigger) {
        prefix->advanceTo(at);
        if (!prefix->endsWithEnd()) {
          ++at;
          continue;
        }
      }
      emitPiece(text, start, at + 1, statements);
      start = at + 1;
      inTrigger = false;
      prefix.emplace(text, start);
      ++at;
    } else if (isAsciiLetter(c) || c == '_') {
      const std::size_t wordStart = at;
      while (at < text.size() && isWordByte(text[at])) ++at;
      // The cheap length test comes before upper-casing; once inTrigger is set, further TRIGGER
      // words are ignored. DROP TRIGGER fails isCreate and leaves inTrigger false.
      if (!inTrigger && at - wordStart == 7 && upperCase(text.substr(wordStart, 7)) == "TRIGGER") {
        prefix->advanceTo(wordStart);
        inTrigger = prefix->isCreate();
      }
    } else {
      ++at;
    }
  }
  // Text after the last semicolon becomes a final statement unless it is only comments or space.
  if (start < text.size()) emitPiece(text, start, text.size(), statements);
  return statements;
}

// An unclosed quote is copied to the end of the text; an unclosed comment ends the output without
// a space.
std::string stripComments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t special = nextSpecial(text, at);
    out.append(text.substr(at, special - at));
    at = special;
    if (at == text.size()) break;
    const char c = text[at];
    if (isQuote(c)) {
      const std::size_t end = quotedRunEnd(text, at);
      out.append(text.substr(at, end - at));
      at = end;
    } else if (startsPair(text, at, '-', '-')) {
      const std::size_t end = lineCommentEnd(text, at);
      if (end == npos) break;
      out.push_back(' ');
      at = end;
    } else if (startsPair(text, at, '/', '*')) {
      const std::size_t end = blockCommentEnd(text, at);
      if (end == npos) break;
      out.push_back(' ');
      at = end;
    } else {
      out.push_back(c);
      ++at;
    }
  }
  return out;
}

// Only ASCII white space is skipped; emitPiece trims any Unicode white space that follows. An
// unclosed comment consumes the whole text.
std::size_t leadingSkip(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (isAsciiSpace(text[at])) {
      ++at;
    } else if (startsPair(text, at, '-', '-')) {
      const std::size_t end = lineCommentEnd(text, at);
      if (end == npos) return text.size();
      at = end;
    } else if (startsPair(text, at, '/', '*')) {
      const std::size_t end = blockCommentEnd(text, at);
      if (end == npos) return text.size();
      at = end;
    } else {
      break;
    }
  }
  return at;
}

bool onlyCommentsOrSpace(std::string_view text) {
  const std::string stripped = stripComments(text);
  std::string_view rest = stripped;
  while (!rest.empty() && rest.back() == ';') rest.remove_suffix(1);
  return trimWhiteSpace(rest).empty();
}

// The same test as StrippedPrefix::isCreate, over one fresh strip of the whole text.
bool isCreate(std::string_view text) {
  std::string storage;
  const auto words = strippedWords(text, storage);
  if (words.empty() || words.size() > 2 || !upperEquals(words[0], "CREATE")) return false;
  return words.size() == 1 || upperEquals(words[1], "TEMP") || upperEquals(words[1], "TEMPORARY");
}

bool endsWithEnd(std::string_view text) {
  std::string storage;
  const auto words = strippedWords(text, storage);
  return !words.empty() && upperEquals(words.back(), "END");
}

std::vector<std::string> firstWords(std::string_view text, std::size_t n) {
  std::string storage;
  const auto words = strippedWords(text, storage);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < words.size() && i < n; ++i) out.push_back(upperCase(words[i]));
  return out;
}

// Example: for CREATE UNIQUE INDEX IF NOT EXISTS "ix"(a), CREATE and UNIQUE are skipped, the kind
// is INDEX, IF NOT EXISTS is skipped, and the word "ix"(a) is cut at '(' and trimmed to ix.
ObjectRef objectOf(std::string_view statement) {
  std::string storage;
  const auto words = strippedWords(statement, storage);
  std::size_t at = 0;
  const auto isLeadWord = [](std::string_view word) {
    const std::string upper = upperCase(word);
    return upper == "CREATE" || upper == "DROP" || upper == "ALTER" || upper == "TEMP" || upper == "TEMPORARY" ||
           upper == "UNIQUE" || upper == "VIRTUAL";
  };
  while (at < words.size() && isLeadWord(words[at])) ++at;
  if (at == words.size()) return {};
  ObjectRef object;
  object.kind = upperCase(words[at++]);
  const auto isGuardWord = [](std::string_view word) {
    const std::string upper = upperCase(word);
    return upper == "IF" || upper == "NOT" || upper == "EXISTS";
  };
  while (at + 1 < words.size() && isGuardWord(words[at])) ++at;
  if (at == words.size()) return object;
  std::string_view name = words[at];
  name = name.substr(0, name.find_first_of("(;"));
  constexpr std::string_view kTrimmed = "\"`[]";
  const std::size_t first = name.find_first_not_of(kTrimmed);
  // A word made only of quote and bracket characters leaves the name empty.
  if (first == npos) return object;
  const std::size_t last = name.find_last_not_of(kTrimmed);
  // Only outer quote and bracket characters are trimmed; doubled quotes inside the name stay as
  // written.
  object.name = std::string(name.substr(first, last - first + 1));
  return object;
}

std::string forbidden(std::string_view statement) {
  std::string storage;
  const auto words = strippedWords(statement, storage);
  if (words.empty()) return "";
  const std::string verb = upperCase(words[0]);
  if (verb == "ATTACH" || verb == "DETACH") return "attach_forbidden";
  // For VACUUM, INTO counts anywhere among the words, not only right after a schema name.
  if (verb == "VACUUM") {
    for (const auto word : words) {
      if (upperEquals(word, "INTO")) return "vacuum_into_forbidden";
    }
  }
  return "";
}

}  // namespace tovrel::db
