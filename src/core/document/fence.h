// Fenced code blocks: recognising opening and closing fence lines, and writing a code cell
// in the canonical form used for dirty cells.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel::document {

struct FenceOpen {
  char fenceChar = '`';       // '`' or '~'
  std::size_t runLength = 0;  // number of fence characters, at least 3
  std::size_t indent = 0;     // leading spaces before the run, at most 3
  std::string_view lang;      // first word of the info text (views into the line)
  std::string_view info;      // the rest of the info text, trimmed
};

// The opening fence that `line` (with or without its line end) is, if any: at most three
// leading spaces, a run of at least three backticks or tildes, then the info text; a
// backtick fence's info text must not contain a backtick.
std::optional<FenceOpen> parseFenceOpen(std::string_view line);

// True when `line` closes `open`: at most three leading spaces, a run of the opening's
// fence character at least as long as the opening's, then only white space.
bool isFenceClose(std::string_view line, const FenceOpen& open);

// The fence left open at the end of `text` when it is read line by line as the parser
// reads a document (a fence opening line starts a block that runs to its first closing
// line; lines inside are not examined), or nothing when every block is closed.
std::optional<FenceOpen> unclosedFenceAtEnd(std::string_view text);

// The longest run of backticks that begins a line of `body` (lines split at "\n") after
// fewer than four leading spaces; 0 when there is none.
std::size_t longestBacktickRun(std::string_view body);

// Appends the canonical code block: a backtick fence one longer than the longest backtick
// run of the body (at least three), the language word, " " and `info` when not empty, the
// body with line ends converted to `newline` (ending in one), the closing fence and
// `newline`.
void appendCode(std::string& out, std::string_view newline, std::string_view lang, std::string_view info,
                std::string_view body);

// appendCode as a value.
std::string renderCode(std::string_view newline, std::string_view lang, std::string_view info, std::string_view body);

}  // namespace tovrel::document
