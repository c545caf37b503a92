#include "core/libs/library_key.h"

#include <cstdint>
#include <cstdio>

namespace tovrel::libs {

std::string Spec::Key() const { return name + "@" + version + subpath; }

std::string Spec::Specifier() const { return name + subpath; }

std::pair<std::string, std::string> SplitSpecifier(std::string_view specifier) {
  size_t firstSlash = specifier.find('/');
  if (!specifier.empty() && specifier[0] == '@' && firstSlash != std::string_view::npos) {
    size_t secondSlash = specifier.find('/', firstSlash + 1);
    if (secondSlash == std::string_view::npos) return {std::string(specifier), ""};
    return {std::string(specifier.substr(0, secondSlash)),
            std::string(specifier.substr(secondSlash))};
  }
  if (firstSlash == std::string_view::npos) return {std::string(specifier), ""};
  return {std::string(specifier.substr(0, firstSlash)),
          std::string(specifier.substr(firstSlash))};
}

Result<Spec> ParseKey(std::string_view key) {
  size_t at = key.rfind('@');
  if (at == std::string_view::npos || at == 0) {
    std::string error = "invalid library key ";
    error += Quoted(key);
    return fail(std::move(error));
  }
  Spec spec;
  spec.name = std::string(key.substr(0, at));
  std::string_view rest = key.substr(at + 1);
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) {
    spec.version = std::string(rest);
  } else {
    spec.version = std::string(rest.substr(0, slash));
    // The subpath keeps its "/": empty when nothing follows it.
    if (slash + 1 < rest.size()) spec.subpath = std::string(rest.substr(slash));
  }
  return spec;
}

bool IsBare(std::string_view specifier) {
  if (specifier.empty()) return false;
  if (specifier[0] == '.' || specifier[0] == '/') return false;
  return specifier.find("://") == std::string_view::npos;
}

namespace {

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when the bytes there
// are not a valid, shortest-form encoding of a scalar value.
size_t decodeRune(std::string_view text, size_t i, char32_t& rune) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  uint8_t lead = byte(i);
  size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    rune = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, rune = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, rune = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, rune = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    rune = (rune << 6) | (byte(i + k) & 0x3F);
  }
  if (rune < minimum || rune > 0x10FFFF || (rune >= 0xD800 && rune <= 0xDFFF)) return 0;
  return length;
}

// Characters that are not shown as they are: controls, separators other than the ASCII
// space, format characters, private use and non-characters. A close approximation of the
// printable set; it errs towards escaping.
bool isPrintable(char32_t rune) {
  if (rune < 0x20 || (rune >= 0x7F && rune <= 0xA0) || rune == 0xAD) return false;
  if (rune == 0x1680 || (rune >= 0x2000 && rune <= 0x200F) || (rune >= 0x2028 && rune <= 0x202F) ||
      (rune >= 0x205F && rune <= 0x206F) || rune == 0x3000) {
    return false;
  }
  if ((rune >= 0xE000 && rune <= 0xF8FF) || rune == 0xFEFF || (rune >= 0xFFF9 && rune <= 0xFFFB)) {
    return false;
  }
  if ((rune & 0xFFFE) == 0xFFFE || (rune >= 0xFDD0 && rune <= 0xFDEF)) return false;
  if (rune >= 0xF0000) return false;  // supplementary private use planes
  return true;
}

}  // namespace

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  char buffer[16];
  for (size_t i = 0; i < text.size();) {
    char32_t rune = 0;
    size_t length = decodeRune(text, i, rune);
    if (length == 0) {
      std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<uint8_t>(text[i]));
      out += buffer;
      ++i;
      continue;
    }
    switch (rune) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      default:
        if (isPrintable(rune)) {
          out.append(text.substr(i, length));
        } else if (rune < 0x80) {
          std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(rune));
          out += buffer;
        } else if (rune < 0x10000) {
          std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(rune));
          out += buffer;
        } else {
          std::snprintf(buffer, sizeof buffer, "\\U%08x", static_cast<unsigned>(rune));
          out += buffer;
        }
    }
    i += length;
  }
  out += '"';
  return out;
}

}  // namespace tovrel::libs
