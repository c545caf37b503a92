/*
 * Recognises the delimiter lines of fenced code blocks and writes code cells as backtick-fenced
 * blocks. parseFenceOpen turns an opening line into a FenceOpen whose lang and info are views into
 * that line. isFenceClose checks a later line against that record, and unclosedFenceAtEnd pairs
 * the two over a whole text. appendCode sizes its fence from longestBacktickRun so that no body
 * line can close the block early, and converts the body's line ends through appendWithNewlines.
 */
#include "core/document/fence.h"

#include <algorithm>

#include "core/document/lines.h"

namespace tovrel::document {
namespace {

constexpr std::size_t kMaxFenceIndent = 3;
constexpr std::size_t kMinFenceRun = 3;

std::size_t countLeading(std::string_view text, char c) {
  std::size_t count = 0;
  while (count < text.size() && text[count] == c) ++count;
  return count;
}

}  // namespace

std::optional<FenceOpen> parseFenceOpen(std::string_view line) {
  const std::string_view content = lineContent(line);
  const std::size_t indent = countLeading(content, ' ');
  // A line of nothing but spaces, or an empty one, is rejected here, which also keeps the read of
  // content[indent] inside the view.
  if (indent > kMaxFenceIndent || indent == content.size()) return std::nullopt;
  const char fenceChar = content[indent];
  if (fenceChar != '`' && fenceChar != '~') return std::nullopt;
  // The run is counted after the indent: "  ````rust" gives indent 2 and run 4.
  const std::size_t runLength = countLeading(content.substr(indent), fenceChar);
  if (runLength < kMinFenceRun) return std::nullopt;

  const std::string_view infoText = trimWhiteSpace(content.substr(indent + runLength));
  // Tilde fences may carry backticks in their info text; only backtick fences are refused.
  if (fenceChar == '`' && infoText.find('`') != std::string_view::npos) return std::nullopt;

  FenceOpen open;
  open.fenceChar = fenceChar;
  open.runLength = runLength;
  open.indent = indent;
  // Only a space splits lang from info, and a tab does not: "```python  title=x" gives lang
  // "python" and info "title=x".
  const std::size_t space = infoText.find(' ');
  if (space == std::string_view::npos) {
    open.lang = infoText;
  } else {
    open.lang = infoText.substr(0, space);
    open.info = trimWhiteSpace(infoText.substr(space + 1));
  }
  return open;
}

bool isFenceClose(std::string_view line, const FenceOpen& open) {
  const std::string_view content = lineContent(line);
  const std::size_t indent = countLeading(content, ' ');
  if (indent > kMaxFenceIndent) return false;
  const std::string_view rest = content.substr(indent);
  const std::size_t runLength = countLeading(rest, open.fenceChar);
  // A longer run also closes the block ("`````" closes a "```" fence). Because the run is counted
  // in open.fenceChar, backticks never close a tilde fence.
  if (runLength < open.runLength) return false;
  // Text after the run stops the line from closing, so "```x" inside a block is body text.
  return isBlank(rest.substr(runLength));
}

std::optional<FenceOpen> unclosedFenceAtEnd(std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    const std::string_view line = lineAt(text, position);
    position += line.size();
    const std::optional<FenceOpen> open = parseFenceOpen(line);
    if (!open) continue;
    bool closed = false;
    // Lines inside an open block are skipped without looking for new openings, so a nested opening
    // line is ordinary body.
    while (!closed && position < text.size()) {
      const std::string_view candidate = lineAt(text, position);
      position += candidate.size();
      closed = isFenceClose(candidate, *open);
    }
    // An unclosed block consumes the rest of the text, so the fence returned is also the last one
    // opened.
    if (!closed) return open;
  }
  return std::nullopt;
}

std::size_t longestBacktickRun(std::string_view body) {
  std::size_t longest = 0;
  std::size_t position = 0;
  // "<=" also examines the piece after the last "\n". For an empty body, or a body ending in "\n",
  // that piece is empty and counts 0.
  while (position <= body.size()) {
    std::size_t end = body.find('\n', position);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view line = body.substr(position, end - position);
    const std::size_t spaces = countLeading(line, ' ');
    // Lines indented four or more spaces cannot close a fence, so their backticks do not lengthen
    // it.
    if (spaces <= kMaxFenceIndent) {
      longest = std::max(longest, countLeading(line.substr(spaces), '`'));
    }
    position = end + 1;
  }
  return longest;
}

void appendCode(std::string& out, std::string_view newline, std::string_view lang, std::string_view info,
                std::string_view body) {
  // A body containing the line "````" gives a run of 4 and a fence of 5; a body without backticks
  // gets 3.
  const std::size_t fenceLength = std::max(kMinFenceRun, longestBacktickRun(body) + 1);
  out.append(fenceLength, '`');
  out.append(lang);
  if (!info.empty()) {
    out.push_back(' ');
    out.append(info);
  }
  out.append(newline);
  // An empty body writes the closing fence right after the opening line.
  if (!body.empty()) {
    if (body.back() == '\n') {
      appendWithNewlines(out, body, newline);
    } else {
      // The missing final "\n" is added before converting, so a trailing "\r" pairs with it.
      if (body.back() == '\r') body.remove_suffix(1);
      appendWithNewlines(out, body, newline);
      out.append(newline);
    }
  }
  out.append(fenceLength, '`');
  out.append(newline);
}

std::string renderCode(std::string_view newline, std::string_view lang, std::string_view info, std::string_view body) {
  std::string out;
  out.reserve(body.size() + lang.size() + info.size() + 16);
  appendCode(out, newline, lang, info, body);
  return out;
}

}  // namespace tovrel::document
