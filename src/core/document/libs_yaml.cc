// Libs: reads the `libs` mapping of the front matter with yaml-cpp. yaml-cpp leaves plain
// scalars untyped, so their type is resolved here by the YAML 1.2 core schema, which decides
// what a number or a boolean is; those are then given in their default text form.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>

#include <yaml-cpp/yaml.h>

#include "core/document/document.h"
#include "core/document/lines.h"
#include "core/result.h"

namespace tovrel::document {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string shortestDecimal(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return {};
  return std::string(buffer, end);
}

// Integers of the core schema: decimal with an optional sign, 0o octal, 0x hexadecimal.
// Returns the decimal text, or nothing when `text` is no integer.
std::optional<std::string> integerText(std::string_view text) {
  int base = 10;
  std::string_view digits = text;
  bool negative = false;
  if (text.starts_with("0o")) {
    base = 8;
    digits.remove_prefix(2);
  } else if (text.starts_with("0x")) {
    base = 16;
    digits.remove_prefix(2);
  } else if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    const bool valid = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                                  : (c >= '0' && c < static_cast<char>('0' + base));
    if (!valid) return std::nullopt;
  }
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (error == std::errc() && end == digits.data() + digits.size()) {
    std::string decimal;
    if (negative && magnitude != 0) decimal.push_back('-');
    decimal.append(std::to_string(magnitude));
    return decimal;
  }
  // Too large for 64 bits: YAML readers fall back to a floating-point number.
  double value = 0;
  const auto [floatEnd, floatError] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                                      base == 16 ? std::chars_format::hex : std::chars_format::general);
  if (floatError != std::errc() || base == 8) {
    // Octal has no floating-point reading; keep the text as it is.
    return std::string(text);
  }
  (void)floatEnd;
  return shortestDecimal(negative ? -value : value);
}

// Floats of the core schema: [-+]?(.[0-9]+|[0-9]+(.[0-9]*)?)([eE][-+]?[0-9]+)?, and the
// infinities and not-a-number.
std::optional<std::string> floatText(std::string_view text) {
  std::string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest == ".inf" || rest == ".Inf" || rest == ".INF") return negative ? "-Inf" : "+Inf";
  if (text == ".nan" || text == ".NaN" || text == ".NAN") return "NaN";

  std::size_t index = 0;
  std::size_t integerDigits = 0;
  std::size_t fractionDigits = 0;
  while (index < rest.size() && isDigit(rest[index])) ++index, ++integerDigits;
  if (index < rest.size() && rest[index] == '.') {
    ++index;
    while (index < rest.size() && isDigit(rest[index])) ++index, ++fractionDigits;
    if (integerDigits == 0 && fractionDigits == 0) return std::nullopt;
  } else if (integerDigits == 0) {
    return std::nullopt;
  }
  if (index < rest.size() && (rest[index] == 'e' || rest[index] == 'E')) {
    ++index;
    if (index < rest.size() && (rest[index] == '-' || rest[index] == '+')) ++index;
    std::size_t exponentDigits = 0;
    while (index < rest.size() && isDigit(rest[index])) ++index, ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (index != rest.size()) return std::nullopt;

  double value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (end != rest.data() + rest.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Beyond the range of a double: an overflowing exponent is infinite, an underflowing
    // one is zero.
    const bool large = rest.find_first_of("eE") == std::string_view::npos || rest[rest.find_first_of("eE") + 1] != '-';
    return large ? (negative ? "-Inf" : "+Inf") : (negative ? "-0" : "0");
  }
  if (error != std::errc()) return std::nullopt;
  return shortestDecimal(negative ? -value : value);
}

// The default text form of a plain (unquoted, untagged) scalar.
std::string plainScalarText(const std::string& text) {
  if (text == "true" || text == "True" || text == "TRUE") return "true";
  if (text == "false" || text == "False" || text == "FALSE") return "false";
  if (text == "~" || text == "null" || text == "Null" || text == "NULL") return {};
  if (std::optional<std::string> integer = integerText(text)) return *integer;
  if (std::optional<std::string> number = floatText(text)) return *number;
  return text;
}

// A value's text: scalars as above (quoted or tagged ones as they stand), null as the
// empty text, sequences and mappings in YAML flow style.
std::string valueText(const YAML::Node& value) {
  switch (value.Type()) {
    case YAML::NodeType::Scalar: return value.Tag() == "?" ? plainScalarText(value.Scalar()) : value.Scalar();
    case YAML::NodeType::Sequence:
    case YAML::NodeType::Map: {
      YAML::Emitter emitter;
      emitter << YAML::Flow << value;
      return emitter.c_str();
    }
    default: return {};
  }
}

// The libs mapping of a front matter body; fails when the body is not a YAML mapping or its
// libs value is not a mapping of scalar names (rewriting such a block would drop what it
// holds). yaml-cpp reports unreadable YAML by throwing.
Result<std::map<std::string, std::string>> libsOfBody(const std::string& yaml) {
  std::map<std::string, std::string> libs;
  const YAML::Node root = YAML::Load(yaml);
  if (root.IsNull()) return libs;
  if (!root.IsMap()) return fail("the front matter is not a YAML mapping");
  const YAML::Node block = root["libs"];
  if (!block.IsDefined() || block.IsNull()) return libs;
  if (!block.IsMap()) return fail("the front matter's libs is not a mapping of package names to versions");
  for (const auto& entry : block) {
    if (!entry.first.IsScalar()) return fail("the front matter's libs is not a mapping of package names to versions");
    libs[entry.first.Scalar()] = valueText(entry.second);
  }
  return libs;
}

}  // namespace

Result<std::map<std::string, std::string>> readLibs(const Document& document) {
  const std::vector<std::string_view> lines = splitLines(document.frontMatter);
  if (lines.size() < 3) return std::map<std::string, std::string>{};
  const std::size_t bodyStart = lines.front().size();
  const std::size_t bodyEnd = document.frontMatter.size() - lines.back().size();
  const std::string body = document.frontMatter.substr(bodyStart, bodyEnd - bodyStart);
  try {
    return libsOfBody(body);
  } catch (const std::exception& e) {
    // yaml-cpp reports unreadable YAML (and too deep nesting) by throwing.
    return fail(std::string("the front matter is not readable YAML: ") + e.what());
  }
}

std::map<std::string, std::string> libs(const Document& document) {
  Result<std::map<std::string, std::string>> read = readLibs(document);
  if (!read) return {};
  return std::move(read).value();
}

}  // namespace tovrel::document
