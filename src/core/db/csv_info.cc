/*
 * Reads a CSV cell's info string into a key-value map, and picks the field separator either from
 * an explicit sep or from character counts on the text's first line.
 */
#include "core/db/csv_info.h"

#include <algorithm>

#include "core/db/unicode.h"

namespace tovrel::db {
std::map<std::string, std::string> parseInfo(std::string_view info) {
  std::map<std::string, std::string> out;
  for (std::string_view word : splitWords(info)) {
    std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) {
      out[std::string(word)] = "";
    } else {
      out[std::string(word.substr(0, equals))] = std::string(word.substr(equals + 1));
    }
  }
  return out;
}

std::string delimiter(std::string_view sep, std::string_view text) {
  if (!sep.empty()) {
    if (sep == "tab" || sep == "\\t") return "\t";
    std::size_t length = 1;
    decodeUtf8At(sep, 0, &length);  // an invalid byte is a character of its own
    return std::string(sep.substr(0, length));
  }
  // When there is no LF, find gives npos, so the whole text counts as the first line.
  std::string_view firstLine = text.substr(0, text.find('\n'));
  auto commas = std::count(firstLine.begin(), firstLine.end(), ',');
  auto semicolons = std::count(firstLine.begin(), firstLine.end(), ';');
  auto tabs = std::count(firstLine.begin(), firstLine.end(), '\t');
  // Example: the first line "a;b;c,d" has 1 comma, 2 semicolons and 0 tabs. Tabs do not lead and
  // semicolons exceed commas, so the separator is ';'.
  if (tabs > commas && tabs > semicolons) return "\t";
  return semicolons > commas ? ";" : ",";
}

}  // namespace tovrel::db
