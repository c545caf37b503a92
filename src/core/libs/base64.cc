/*
 * Encodes and decodes standard padded base64 in one pass over groups of three bytes and four
 * characters. Decoding looks each character up in a 256-entry table built at compile time from the
 * alphabet. In that table every byte outside the alphabet, '=' included, is marked kInvalid.
 */
#include "core/libs/base64.h"

#include <array>

namespace tovrel::libs {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  for (std::size_t index = 0; index < kAlphabet.size(); ++index) {
    table[static_cast<unsigned char>(kAlphabet[index])] = static_cast<std::uint8_t>(index);
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kDecodeTable = makeDecodeTable();

Failure illegalByte(std::size_t offset) { return fail("illegal base64 data at input byte " + std::to_string(offset)); }

}  // namespace

std::string encodeBase64(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Every started group of three bytes takes four characters: 4 bytes give (4+2)/3*4 = 8.
  out.resize((bytes.size() + 2) / 3 * 4);
  char* write = out.data();
  std::size_t index = 0;
  for (; index + 3 <= bytes.size(); index += 3) {
    const std::uint32_t group =
        (std::uint32_t{bytes[index]} << 16) | (std::uint32_t{bytes[index + 1]} << 8) | bytes[index + 2];
    *write++ = kAlphabet[(group >> 18) & 0x3F];
    *write++ = kAlphabet[(group >> 12) & 0x3F];
    *write++ = kAlphabet[(group >> 6) & 0x3F];
    *write++ = kAlphabet[group & 0x3F];
  }
  // When the length is not a multiple of three, one or two bytes remain and are zero-filled on the
  // right. One byte yields two characters and "==", two bytes yield three characters and "=".
  const std::size_t left = bytes.size() - index;
  if (left > 0) {
    std::uint32_t group = std::uint32_t{bytes[index]} << 16;
    if (left == 2) group |= std::uint32_t{bytes[index + 1]} << 8;
    *write++ = kAlphabet[(group >> 18) & 0x3F];
    *write++ = kAlphabet[(group >> 12) & 0x3F];
    *write++ = left == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    *write++ = '=';
  }
  return out;
}

Result<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  if (text.size() % 4 != 0) {
    // The first byte that cannot be part of a complete group.
    return illegalByte(text.size() / 4 * 4);
  }
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t group = 0; group < text.size(); group += 4) {
    const bool lastGroup = group + 4 == text.size();
    std::size_t padding = 0;
    if (lastGroup) {
      // '=' is looked for only in the last group. Anywhere else it hits the kInvalid table entry
      // and is reported at its own offset.
      if (text[group + 3] == '=') padding = text[group + 2] == '=' ? 2 : 1;
    }
    std::uint32_t bits = 0;
    for (std::size_t offset = 0; offset < 4 - padding; ++offset) {
      const std::uint8_t value = kDecodeTable[static_cast<unsigned char>(text[group + offset])];
      if (value == kInvalid) return illegalByte(group + offset);
      bits = (bits << 6) | value;
    }
    // Shifting by the padding lines the bits up as if the missing characters were zero: with two
    // '=' the 12 bits read are shifted 12, so the first byte lands in bits 23-16.
    bits <<= 6 * padding;
    bytes.push_back(static_cast<std::uint8_t>(bits >> 16));
    if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
    if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(bits));
  }
  return bytes;
}

}  // namespace tovrel::libs
