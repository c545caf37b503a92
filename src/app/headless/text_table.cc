/*
 * Turns JSON result values into terminal cells and lays them out as a padded table. textCell maps
 * a value to its text and a right-alignment flag. textTable measures header names and cells with
 * displayWidth, then sends the header, a dash rule and the rows through one line writer, so all
 * three share the same column widths.
 */
#include "app/headless/text_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tovrel::app {

namespace {

// Line breaks, tabs and other control characters written visibly, so one row is one line.
std::string oneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string numberText(const nlohmann::json& value) {
  if (value.is_number_float()) {
    double number = value.get<double>();
    // An integral double is written without a fraction, as a script would.
    if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 1e15)
      return std::to_string(static_cast<int64_t>(number));
  }
  return value.dump();
}

void pad(std::string& line, size_t count) { line.append(count, ' '); }

}  // namespace

size_t displayWidth(const std::string& text) {
  size_t width = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}

TextCell textCell(const nlohmann::json& value) {
  if (value.is_null()) return {"NULL", false};
  if (value.is_number()) return {numberText(value), true};
  if (value.is_string()) return {oneLine(value.get<std::string>()), false};
  if (value.is_boolean()) return {value.get<bool>() ? "true" : "false", false};
  // Only an object whose single key is a numeric "blob" is shown as a blob; any other object or
  // array is dumped as JSON on one line.
  if (value.is_object() && value.size() == 1 && value.contains("blob") && value["blob"].is_number())
    return {"BLOB (" + value["blob"].dump() + " B)", false};
  return {oneLine(value.dump()), false};
}

std::string textTable(const std::vector<std::string>& columns, const std::vector<std::vector<TextCell>>& rows) {
  std::vector<size_t> widths;
  widths.reserve(columns.size());
  std::vector<std::string> header;
  header.reserve(columns.size());
  for (const std::string& column : columns) {
    header.push_back(oneLine(column));
    widths.push_back(displayWidth(header.back()));
  }
  // Cells past the header's column count are ignored here and in writeLine, which walks only
  // widths.
  for (const auto& row : rows)
    for (size_t i = 0; i < row.size() && i < widths.size(); ++i)
      widths[i] = std::max(widths[i], displayWidth(row[i].text));

  std::string out;
  auto writeLine = [&](const std::vector<TextCell>& cells) {
    std::string line;
    for (size_t i = 0; i < widths.size(); ++i) {
      if (i > 0) line += "  ";
      const TextCell empty;
      const TextCell& cell = i < cells.size() ? cells[i] : empty;
      // This cannot underflow, because widths[i] is at least the width of every header, rule, row
      // and empty cell in that column.
      size_t gap = widths[i] - displayWidth(cell.text);
      if (cell.number) pad(line, gap);
      line += cell.text;
      if (!cell.number) pad(line, gap);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  };
  std::vector<TextCell> headerCells;
  // The header names are moved, since header is not used after this.
  for (std::string& name : header) headerCells.push_back({std::move(name), false});
  writeLine(headerCells);
  std::vector<TextCell> rule;
  for (size_t width : widths) rule.push_back({std::string(width, '-'), false});
  writeLine(rule);
  for (const auto& row : rows) writeLine(row);
  return out;
}

}  // namespace tovrel::app
