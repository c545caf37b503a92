#include "core/db/csv_number.h"

#include <charconv>
#include <limits>

namespace tovrel::db {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
  if (text.size() != lowerCase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerCase[i]) return false;
  }
  return true;
}

// Reads the whole of digits in the given format. The text must begin with a digit or a
// point: from_chars would take a sign, "inf" or "nan(...)" of its own.
std::optional<double> readUnsigned(std::string_view digits, std::chars_format format) {
  bool hex = format == std::chars_format::hex;
  if (digits.empty() || !(digits[0] == '.' || (hex ? isHexDigit(digits[0]) : isDigit(digits[0])))) {
    return std::nullopt;
  }
  double value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, format);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Plain decimals of at most 15 digits ("948.24", "12", ".5", "5."): the digits as an
// integer are exact in a double, and so is 10^k for k <= 22, so one division gives the
// correctly rounded value, the same that from_chars gives. Nothing for any other text.
std::optional<double> readShortDecimal(std::string_view text) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  int64_t digits = 0;
  int count = 0;
  int fraction = -1;  // digits after the point; -1 while no point was seen
  for (char c : text) {
    if (isDigit(c)) {
      if (++count > 15) return std::nullopt;
      digits = digits * 10 + (c - '0');
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return std::nullopt;
    }
  }
  if (count == 0) return std::nullopt;
  return static_cast<double>(digits) / kPowersOfTen[fraction < 0 ? 0 : fraction];
}

}  // namespace

std::optional<int64_t> readInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Up to 18 digits stay below 10^18 < 2^63: no range check per digit.
  if (text.size() <= 18) {
    int64_t magnitude = 0;
    for (char c : text) {
      if (!isDigit(c)) return std::nullopt;
      magnitude = magnitude * 10 + (c - '0');
    }
    return negative ? -magnitude : magnitude;
  }
  // Accumulate the magnitude; the negative range reaches one further than the positive.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t magnitude = 0;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    auto digit = static_cast<uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (!negative) return static_cast<int64_t>(magnitude);
  return magnitude == uint64_t{1} << 63 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
}

std::optional<double> readDouble(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::optional<double> value;
  if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity")) {
    value = std::numeric_limits<double>::infinity();
  } else if (equalsIgnoringCase(text, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::string_view hex = text.substr(2);
    if (hex.find_first_of("pP") == std::string_view::npos) return std::nullopt;  // exponent required
    value = readUnsigned(hex, std::chars_format::hex);
  } else if (auto decimal = readShortDecimal(text)) {
    value = decimal;
  } else {
    value = readUnsigned(text, std::chars_format::general);
  }
  if (value && negative) *value = -*value;
  return value;
}

}  // namespace tovrel::db
