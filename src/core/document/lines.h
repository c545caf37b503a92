// Line handling shared by the parser, the writer and the front matter code.
//
// A line is a piece of text up to and including its "\n"; a last piece without "\n" is a
// line when it is not empty. A line's *content* is the line without one trailing "\n" and
// then one trailing "\r". All views returned here point into the caller's text.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel::document {

// The line that starts at `position` (REQUIRES: position < text.size()). Inline: the
// parser calls it once per line.
inline std::string_view lineAt(std::string_view text, std::size_t position) {
  const char* start = text.data() + position;
  const std::size_t left = text.size() - position;
  const void* lineFeed = std::memchr(start, '\n', left);
  if (lineFeed == nullptr) return {start, left};
  return {start, static_cast<std::size_t>(static_cast<const char*>(lineFeed) - start) + 1};
}

// Every line of `text`, each keeping its line end. The empty text has no lines.
std::vector<std::string_view> splitLines(std::string_view text);

// The line without one trailing "\n" and then one trailing "\r".
inline std::string_view lineContent(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// "\r\n" when the first "\n" of `text` follows a "\r", else "\n".
std::string_view detectNewline(std::string_view text);

// Appends `text` with every "\r\n" turned into "\n" (left to right, without overlaps).
void appendWithoutCarriageReturns(std::string& out, std::string_view text);

// Appends `text` with every "\r\n" turned into "\n" and then every "\n" into `newline`.
void appendWithNewlines(std::string& out, std::string_view text, std::string_view newline);

// withNewlines as a value: the text appendWithNewlines would append.
std::string withNewlines(std::string_view text, std::string_view newline);

// Space, tab, line feed, vertical tab, form feed and carriage return.
bool isWhiteSpace(char c);
bool isBlank(std::string_view text);
std::string_view trimWhiteSpace(std::string_view text);

}  // namespace tovrel::document
