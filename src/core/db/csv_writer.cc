/*
 * Renders values as CSV text and writes whole records through a buffered writer. csvValue turns
 * each Value into a field's text, and appendField quotes and escapes it when needed. append
 * collects bytes in a buffer of kBufferSize and hands it to the sink when full. The first sink
 * error is kept in status_; after it, every append is ignored and each write method returns that
 * error. writeCsv writes the header and then each row, and calls flush last so the bytes still in
 * the buffer reach the sink.
 */
#include "core/db/csv_writer.h"

#include <charconv>
#include <cmath>

#include "core/db/unicode.h"

namespace tovrel::db {
namespace {

constexpr std::size_t kBufferSize = 4096;

// The shortest round-trip digits of value, placed without an exponent.
// REQUIRES: value is finite.
std::string plainDecimal(double value) {
  char scientific[64];
  auto written = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
  std::string_view text(scientific, static_cast<std::size_t>(written.ptr - scientific));  // "-1.5e-07"
  std::string out;
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::string_view exponentText = text.substr(e + 1);
  // from_chars does not accept a leading "+", so the sign must go first.
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  int integerDigits = exponent + 1;  // digits before the point
  int count = static_cast<int>(digits.size());
  // 1.5e-07 gives digits "15" and integerDigits -6, so "0.00000015". 1.2e3 gives "1200", and
  // 1.25e1 gives "12.5".
  if (integerDigits <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-integerDigits), '0');
    out += digits;
  } else if (integerDigits >= count) {
    out += digits;
    out.append(static_cast<std::size_t>(integerDigits - count), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(integerDigits));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(integerDigits));
  }
  return out;
}

std::string doubleText(double value, char separator) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  std::string text = plainDecimal(value);
  // With ";" as separator the point becomes a comma. This needs no quoting, because a comma is not
  // the separator there.
  if (separator == ';') {
    if (std::size_t point = text.find('.'); point != std::string::npos) text[point] = ',';
  }
  return text;
}

}  // namespace

std::string csvValue(const Value& value, char separator) {
  struct Visitor {
    char separator;
    std::string operator()(std::nullptr_t) const { return {}; }
    std::string operator()(int64_t integer) const { return std::to_string(integer); }
    std::string operator()(double real) const { return doubleText(real, separator); }
    std::string operator()(const std::string& text) const { return text; }
    // Only the byte count of a blob is written, never its content.
    std::string operator()(const Blob& blob) const { return "<BLOB " + std::to_string(blob.bytes) + " bytes>"; }
    std::string operator()(bool flag) const { return flag ? "true" : "false"; }
  };
  return std::visit(Visitor{separator}, value);
}

CsvWriter::CsvWriter(ByteSink& sink, char separator, bool excel) : sink_(sink), separator_(separator), excel_(excel) {
  buffer_.reserve(kBufferSize);
  // The mark goes into the buffer first, so it is the first thing the sink receives.
  if (excel_) buffer_ += "\xEF\xBB\xBF";
}

Result<void> CsvWriter::writeRecord(const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) append(std::string_view(&separator_, 1));
    // A record with one empty field is written as "" so its line is not blank. The reader skips
    // blank lines and would lose the record.
    appendField(fields[i], fields.size() == 1);
  }
  endRecord();
  return status_;
}

Result<void> CsvWriter::writeRow(const Row& row, std::size_t columns) {
  for (std::size_t i = 0; i < columns; ++i) {
    if (i > 0) append(std::string_view(&separator_, 1));
    // A row shorter than columns is padded with empty fields, so every line has as many fields as
    // the header.
    appendField(i < row.size() ? csvValue(row[i], separator_) : std::string(), columns == 1);
  }
  endRecord();
  return status_;
}

Result<void> CsvWriter::flush() {
  if (status_ && !buffer_.empty()) {
    status_ = sink_.write(buffer_);
    buffer_.clear();
  }
  return status_;
}

void CsvWriter::appendField(std::string_view field, bool onlyField) {
  if (field.empty()) {
    if (onlyField) append("\"\"");
    return;
  }
  // Fields holding the separator, a quote, CR or LF, or starting with white space, are quoted so
  // that they read back unchanged. The exact text "\." is quoted too.
  bool quote = field.find_first_of(std::string{separator_, '"', '\r', '\n'}) != std::string_view::npos ||
               whiteSpaceLengthAt(field, 0) > 0 || field == "\\.";
  if (!quote) {
    append(field);
    return;
  }
  append("\"");
  std::size_t start = 0;  // the next bytes not yet appended
  for (std::size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    // In excel mode each LF becomes CR LF and each CR is dropped: both "a\nb" and "a\r\nb" are
    // written as "a\r\nb".
    if (c != '"' && !(excel_ && (c == '\r' || c == '\n'))) continue;
    append(field.substr(start, i - start));
    start = i + 1;
    if (c == '"') append("\"\"");
    if (c == '\n') append("\r\n");  // excel only; a CR is dropped there
  }
  append(field.substr(start));
  append("\"");
}

void CsvWriter::endRecord() { append(excel_ ? "\r\n" : "\n"); }

void CsvWriter::append(std::string_view bytes) {
  if (!status_) return;
  // With 4000 bytes buffered, appending 200 flushes the buffer and then buffers the 200. Appending
  // 5000 flushes and then writes the 5000 bytes to the sink directly.
  if (buffer_.size() + bytes.size() > kBufferSize) {
    if (!flush()) return;
    if (bytes.size() >= kBufferSize) {  // too big for the buffer: straight to the sink
      status_ = sink_.write(bytes);
      return;
    }
  }
  buffer_ += bytes;
}

Result<void> writeCsv(ByteSink& sink, const std::vector<std::string>& columns, const std::vector<Row>& rows,
                      char separator, bool excel) {
  CsvWriter writer(sink, separator, excel);
  if (auto written = writer.writeRecord(columns); !written) return written;
  for (const Row& row : rows) {
    if (auto written = writer.writeRow(row, columns.size()); !written) return written;
  }
  return writer.flush();
}

}  // namespace tovrel::db
