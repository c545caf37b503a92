/*
 * Reduces captured standard error to one line. The text is trimmed and split at line feeds, and
 * the lines are scanned in order for a stack overflow report or a panic or fatal error line;
 * otherwise the first line or a fixed text is returned.
 */
#include "core/gocell/crash_reason.h"

#include <vector>

namespace tovrel::gocell {

namespace {

constexpr std::string_view kSpace = " \t\n\r\v\f";

std::string_view trim(std::string_view text) {
  size_t begin = text.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(kSpace);
  return text.substr(begin, end - begin + 1);
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string crashReason(std::string_view standardError) {
  std::string_view text = trim(standardError);
  std::vector<std::string_view> lines;
  // Empty text still gives one empty line, so lines.front() below always exists.
  for (size_t start = 0;;) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  for (std::string_view raw : lines) {
    std::string_view line = trim(raw);
    // The Go run time writes "runtime: goroutine stack exceeds N-byte limit" before
    // "fatal error: stack overflow".
    if (line.find("goroutine stack exceeds") != std::string_view::npos ||
        startsWith(line, "fatal error: stack overflow"))
      return "stack overflow";
    if (startsWith(line, "panic: ") || startsWith(line, "fatal error: ")) return std::string(line);
  }
  // For "oops\nmore", with no marker found, the result is "oops".
  if (!lines.front().empty()) return std::string(lines.front());
  return "worker ended unexpectedly";
}

}  // namespace tovrel::gocell
