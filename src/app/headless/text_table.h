// Result tables as plain text for a terminal: a header row, a rule, then the rows, each column
// as wide as its widest cell. Widths count code points, so accented letters and other
// non-ASCII text line up as a terminal shows them (wide East Asian letters excepted).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tovrel::app {

// One table cell as a terminal shows it.
struct TextCell {
  std::string text;
  bool number = false;  // aligned to the right
};

// A cell value as it comes in a result row: null as "NULL", {"blob": n} as "BLOB (n B)",
// numbers as a script writes them (3, 2.5), texts with line breaks and tabs written as \n and
// \t so that one row stays one line.
TextCell textCell(const nlohmann::json& value);

// The table, every line ending in "\n". Columns are separated by two spaces; a row shorter
// than the header is padded with empty cells.
std::string textTable(const std::vector<std::string>& columns, const std::vector<std::vector<TextCell>>& rows);

// The number of code points of a UTF-8 text (bytes that start no code point are not counted).
size_t displayWidth(const std::string& text);

}  // namespace tovrel::app
