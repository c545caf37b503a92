/*
 * Splits text into lines and converts its line ends, all over string_view, plus white-space tests.
 * The conversions find each "\r" or "\n" with memchr and append the unchanged stretches between
 * them in bulk.
 */
#include "core/document/lines.h"

#include <cstring>

namespace tovrel::document {

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Each piece from lineAt is non-empty, so position always advances and the loop ends.
  for (std::size_t position = 0; position < text.size();) {
    const std::string_view line = lineAt(text, position);
    lines.push_back(line);
    position += line.size();
  }
  return lines;
}

std::string_view detectNewline(std::string_view text) {
  const std::size_t lineFeed = text.find('\n');
  // The lineFeed > 0 test keeps the read of the previous character in range. A text without "\n"
  // gives "\n".
  if (lineFeed != std::string_view::npos && lineFeed > 0 && text[lineFeed - 1] == '\r') {
    return "\r\n";
  }
  return "\n";
}

void appendWithoutCarriageReturns(std::string& out, std::string_view text) {
  // Copies the stretches between "\r\n" pairs in bulk; most texts contain no "\r" at all.
  while (!text.empty()) {
    const void* found = std::memchr(text.data(), '\r', text.size());
    if (found == nullptr) {
      out.append(text);
      return;
    }
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    out.append(text.substr(0, at));
    // A lone "\r", including one at the very end, is copied unchanged.
    if (at + 1 < text.size() && text[at + 1] == '\n') {
      out.push_back('\n');
      text.remove_prefix(at + 2);
    } else {
      out.push_back('\r');
      text.remove_prefix(at + 1);
    }
  }
}

void appendWithNewlines(std::string& out, std::string_view text, std::string_view newline) {
  // When the target is "\n", conversion only means dropping the "\r" of each "\r\n".
  if (newline == "\n") {
    appendWithoutCarriageReturns(out, text);
    return;
  }
  // Each "\r\n" and each lone "\n" becomes one `newline`.
  while (!text.empty()) {
    const void* found = std::memchr(text.data(), '\n', text.size());
    if (found == nullptr) {
      out.append(text);
      return;
    }
    std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    const std::size_t next = at + 1;
    // For "a\r\nb" with newline "\r\n", at is 2 and then 1, so "a" and "\r\n" are appended; the
    // remainder "b" follows unchanged.
    if (at > 0 && text[at - 1] == '\r') --at;
    out.append(text.substr(0, at));
    out.append(newline);
    text.remove_prefix(next);
  }
}

std::string withNewlines(std::string_view text, std::string_view newline) {
  std::string out;
  // Only a starting size: the result grows beyond it when lone "\n"s become "\r\n".
  out.reserve(text.size());
  appendWithNewlines(out, text, newline);
  return out;
}

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isBlank(std::string_view text) {
  for (const char c : text) {
    if (!isWhiteSpace(c)) return false;
  }
  return true;
}

// An all-blank text trims to an empty view.
std::string_view trimWhiteSpace(std::string_view text) {
  while (!text.empty() && isWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace tovrel::document
