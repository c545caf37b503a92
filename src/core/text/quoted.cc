/*
 * Writes text as a double-quoted literal, one UTF-8 sequence at a time. decodeRune accepts only
 * valid, shortest-form sequences. A byte that starts no such sequence becomes \xHH by itself and
 * the walk moves on one byte. Quotes, backslash and the C control letters get backslash escapes.
 * Other characters are copied as their original bytes when isPrintable accepts them, or else
 * written as a hex escape whose width follows their value.
 */
#include "core/text/quoted.h"

#include <cstdint>
#include <cstdio>

namespace tovrel::text {
namespace {

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when the bytes there are not
// a valid, shortest-form encoding of a scalar value.
std::size_t decodeRune(std::string_view text, std::size_t i, char32_t& rune) {
  auto byte = [&](std::size_t k) { return static_cast<uint8_t>(text[k]); };
  uint8_t lead = byte(i);
  std::size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    rune = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    // Lead bytes C0 and C1 are left out because they could only give overlong two-byte forms. For
    // example C3 A9 gives rune 3, then (3 << 6) | 0x29 = 0xE9 (é), length 2.
    length = 2, rune = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, rune = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, rune = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    rune = (rune << 6) | (byte(i + k) & 0x3F);
  }
  // minimum rejects overlong forms such as E0 80 80, which gives 0 and is below 0x800. The other
  // tests reject values above U+10FFFF and UTF-16 surrogates.
  if (rune < minimum || rune > 0x10FFFF || (rune >= 0xD800 && rune <= 0xDFFF)) return 0;
  return length;
}

// Whether a code point shows as itself: not a control, a non-ASCII space, a format character,
// private use or a non-character.
bool isPrintable(char32_t rune) {
  if (rune < 0x20 || (rune >= 0x7F && rune <= 0xA0) || rune == 0xAD) return false;
  if (rune == 0x1680 || (rune >= 0x2000 && rune <= 0x200F) || (rune >= 0x2028 && rune <= 0x202F) ||
      (rune >= 0x205F && rune <= 0x206F) || rune == 0x3000) {
    return false;
  }
  if ((rune >= 0xE000 && rune <= 0xF8FF) || rune == 0xFEFF || (rune >= 0xFFF9 && rune <= 0xFFFB)) {
    return false;
  }
  // The mask catches the last two code points of every plane, for example U+FFFE, U+FFFF and
  // U+1FFFE.
  if ((rune & 0xFFFE) == 0xFFFE || (rune >= 0xFDD0 && rune <= 0xFDEF)) return false;
  return rune < 0xF0000;  // the supplementary private use planes
}

void appendHex(std::string& out, const char* format, unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

}  // namespace

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    char32_t rune = 0;
    std::size_t length = decodeRune(text, i, rune);
    if (length == 0) {
      // Only the one byte is escaped and skipped, so a valid sequence right after a broken one is
      // still decoded.
      appendHex(out, "\\x%02x", static_cast<uint8_t>(text[i]));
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
          // Copying the input bytes is safe here because decodeRune proved they encode this
          // character.
          out.append(text.substr(i, length));
        } else if (rune < 0x80) {
          appendHex(out, "\\x%02x", static_cast<unsigned>(rune));
        } else if (rune < 0x10000) {
          appendHex(out, "\\u%04x", static_cast<unsigned>(rune));
        } else {
          // For example U+F0000 is not printable and is written as \U000f0000.
          appendHex(out, "\\U%08x", static_cast<unsigned>(rune));
        }
    }
    i += length;
  }
  out += '"';
  return out;
}

}  // namespace tovrel::text
