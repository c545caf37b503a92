/*
 * Finds import specifiers by walking the text byte by byte for the standalone words from and
 * import followed by a quoted string. wordAt decides whether a word stands alone, using
 * isIdentifierByte for its neighbours. skipSpace steps over whitespace between the word and the
 * quote.
 */
#include "core/libs/import_scan.h"

namespace tovrel::libs {
namespace {

bool isIdentifierByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

size_t skipSpace(std::string_view text, size_t at) {
  while (at < text.size() && isSpace(text[at])) ++at;
  return at;
}

// The word at `at` when it stands alone (no identifier byte on either side).
bool wordAt(std::string_view text, size_t at, std::string_view word) {
  if (text.compare(at, word.size(), word) != 0) return false;
  // A preceding "." rejects member accesses such as obj.from or x.import, so only the bare word
  // counts.
  if (at > 0 && (isIdentifierByte(text[at - 1]) || text[at - 1] == '.')) return false;
  size_t end = at + word.size();
  return end >= text.size() || !isIdentifierByte(text[end]);
}

}  // namespace

std::vector<std::string> scanImports(std::string_view source) {
  std::vector<std::string> specifiers;
  for (size_t at = 0; at < source.size(); ++at) {
    size_t next;
    if (wordAt(source, at, "from")) {
      next = skipSpace(source, at + 4);
    } else if (wordAt(source, at, "import")) {
      next = skipSpace(source, at + 6);
      if (next < source.size() && source[next] == '(') next = skipSpace(source, next + 1);
    } else {
      continue;
    }
    if (next >= source.size() || (source[next] != '"' && source[next] != '\'')) continue;
    const char quote = source[next];
    size_t end = next + 1;
    while (end < source.size() && source[end] != quote && source[end] != '\n') ++end;
    if (end < source.size() && source[end] == quote && end > next + 1)
      specifiers.emplace_back(source.substr(next + 1, end - next - 1));
    // Jumping past the closing quote keeps a word inside the specifier, as in "./from", from being
    // matched again.
    at = end;
  }
  return specifiers;
}

}  // namespace tovrel::libs
