/*
 * Lower-cases and trims UTF-8 without changing the byte length of any character. LowerTable is
 * built once from ASCII and kTwoByteRuns and maps every code point below U+0800. lowerScalar
 * applies it to one- and two-byte characters and copies every other byte unchanged. With SSE2,
 * lowerCaseInto lower-cases blocks of 16 pure-ASCII bytes at once. A block that holds any byte of
 * 0x80 or more falls back to lowerScalar. trimSpace uses spaceAt going forward, and characterStart
 * with spaceAt going backward.
 */
#include "core/text/text_case.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovrel::text {

namespace {

// Runs of upper-case characters in U+0080..U+07FF: every stride-th code point from first
// to last maps to code point + delta.
struct CaseRun {
  uint16_t first;
  uint16_t last;
  int16_t delta;
  uint16_t stride;
};

// Each run maps first, first + stride, … up to last. For example {0x0100, 0x012E, 1, 2} maps
// 0x0100 to 0x0101, 0x0102 to 0x0103 and so on, and {0x0178, 0x0178, -121, 1} maps 0x0178 to
// 0x00FF.
constexpr CaseRun kTwoByteRuns[] = {
    {0x00C0, 0x00D6, 32, 1},  {0x00D8, 0x00DE, 32, 1},   {0x0100, 0x012E, 1, 2},    {0x0132, 0x0136, 1, 2},
    {0x0139, 0x0147, 1, 2},   {0x014A, 0x0176, 1, 2},    {0x0178, 0x0178, -121, 1}, {0x0179, 0x017D, 1, 2},
    {0x0181, 0x0181, 210, 1}, {0x0182, 0x0184, 1, 2},    {0x0186, 0x0186, 206, 1},  {0x0187, 0x0187, 1, 1},
    {0x0189, 0x018A, 205, 1}, {0x018B, 0x018B, 1, 1},    {0x018E, 0x018E, 79, 1},   {0x018F, 0x018F, 202, 1},
    {0x0190, 0x0190, 203, 1}, {0x0191, 0x0191, 1, 1},    {0x0193, 0x0193, 205, 1},  {0x0194, 0x0194, 207, 1},
    {0x0196, 0x0196, 211, 1}, {0x0197, 0x0197, 209, 1},  {0x0198, 0x0198, 1, 1},    {0x019C, 0x019C, 211, 1},
    {0x019D, 0x019D, 213, 1}, {0x019F, 0x019F, 214, 1},  {0x01A0, 0x01A4, 1, 2},    {0x01A6, 0x01A6, 218, 1},
    {0x01A7, 0x01A7, 1, 1},   {0x01A9, 0x01A9, 218, 1},  {0x01AC, 0x01AC, 1, 1},    {0x01AE, 0x01AE, 218, 1},
    {0x01AF, 0x01AF, 1, 1},   {0x01B1, 0x01B2, 217, 1},  {0x01B3, 0x01B5, 1, 2},    {0x01B7, 0x01B7, 219, 1},
    {0x01B8, 0x01B8, 1, 1},   {0x01BC, 0x01BC, 1, 1},    {0x01C4, 0x01C4, 2, 1},    {0x01C5, 0x01C5, 1, 1},
    {0x01C7, 0x01C7, 2, 1},   {0x01C8, 0x01C8, 1, 1},    {0x01CA, 0x01CA, 2, 1},    {0x01CB, 0x01DB, 1, 2},
    {0x01DE, 0x01EE, 1, 2},   {0x01F1, 0x01F1, 2, 1},    {0x01F2, 0x01F4, 1, 2},    {0x01F6, 0x01F6, -97, 1},
    {0x01F7, 0x01F7, -56, 1}, {0x01F8, 0x021E, 1, 2},    {0x0220, 0x0220, -130, 1}, {0x0222, 0x0232, 1, 2},
    {0x023B, 0x023B, 1, 1},   {0x023D, 0x023D, -163, 1}, {0x0241, 0x0241, 1, 1},    {0x0243, 0x0243, -195, 1},
    {0x0244, 0x0244, 69, 1},  {0x0245, 0x0245, 71, 1},   {0x0246, 0x024E, 1, 2},    {0x0370, 0x0372, 1, 2},
    {0x0376, 0x0376, 1, 1},   {0x037F, 0x037F, 116, 1},  {0x0386, 0x0386, 38, 1},   {0x0388, 0x038A, 37, 1},
    {0x038C, 0x038C, 64, 1},  {0x038E, 0x038F, 63, 1},   {0x0391, 0x03A1, 32, 1},   {0x03A3, 0x03AB, 32, 1},
    {0x03CF, 0x03CF, 8, 1},   {0x03D8, 0x03EE, 1, 2},    {0x03F4, 0x03F4, -60, 1},  {0x03F7, 0x03F7, 1, 1},
    {0x03F9, 0x03F9, -7, 1},  {0x03FA, 0x03FA, 1, 1},    {0x03FD, 0x03FF, -130, 1}, {0x0400, 0x040F, 80, 1},
    {0x0410, 0x042F, 32, 1},  {0x0460, 0x0480, 1, 2},    {0x048A, 0x04BE, 1, 2},    {0x04C0, 0x04C0, 15, 1},
    {0x04C1, 0x04CD, 1, 2},   {0x04D0, 0x052E, 1, 2},    {0x0531, 0x0556, 48, 1},
};

// lower[code point] for U+0000..U+07FF, built once from kTwoByteRuns and ASCII.
struct LowerTable {
  std::array<uint16_t, 0x800> lower{};
  LowerTable() {
    // Identity first, so every code point not named by ASCII or a run maps to itself.
    for (uint16_t c = 0; c < 0x800; ++c) lower[c] = c;
    for (uint16_t c = 'A'; c <= 'Z'; ++c) lower[c] = c + 32;
    for (const CaseRun& run : kTwoByteRuns) {
      for (int c = run.first; c <= run.last; c += run.stride) {
        lower[c] = static_cast<uint16_t>(c + run.delta);
      }
    }
  }
};

const LowerTable& lowerTable() {
  // A function-local static is built once, on first use, and its initialisation is thread-safe.
  static const LowerTable table;
  return table;
}

// Lower-cases from in[i] on, one character at a time, until at least `until`; returns the
// position reached (at most one character past `until`).
size_t lowerScalar(const unsigned char* in, size_t size, size_t i, size_t until, unsigned char* out) {
  const auto& lower = lowerTable().lower;
  while (i < until) {
    unsigned char lead = in[i];
    if (lead < 0x80) {
      out[i] = static_cast<unsigned char>(lower[lead]);
      ++i;
    } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && (in[i + 1] & 0xC0) == 0x80) {
      // The mapped value is written back into the same two bytes, so the output keeps the input's
      // length and every offset.
      uint16_t mapped = lower[((lead & 0x1F) << 6) | (in[i + 1] & 0x3F)];
      out[i] = static_cast<unsigned char>(0xC0 | (mapped >> 6));
      out[i + 1] = static_cast<unsigned char>(0x80 | (mapped & 0x3F));
      i += 2;
    } else {
      out[i] = lead;
      ++i;
    }
  }
  return i;
}

bool isSpaceRune(uint32_t rune) {
  switch (rune) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return rune >= 0x2000 && rune <= 0x200A;
  }
}

bool isAsciiSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Length of the white-space character at text[i], or 0 when there is none.
size_t spaceAt(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  if (isAsciiSpace(byte(i))) return 1;
  // The second byte alone identifies U+0085 and U+00A0, which are C2 85 and C2 A0.
  if (byte(i) == 0xC2 && i + 1 < text.size()) {
    return isSpaceRune(byte(i + 1)) ? 2 : 0;  // U+0085, U+00A0
  }
  // Leads E1, E2 and E3 cover the three-byte spaces: U+1680 is E1 9A 80, U+2000..U+205F start with
  // E2, and U+3000 is E3 80 80.
  if ((byte(i) == 0xE1 || byte(i) == 0xE2 || byte(i) == 0xE3) && i + 2 < text.size()) {
    uint32_t rune = ((byte(i) & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
    if ((byte(i + 1) & 0xC0) == 0x80 && (byte(i + 2) & 0xC0) == 0x80 && isSpaceRune(rune)) {
      return 3;
    }
  }
  return 0;
}

// Start of the character that ends at text[end - 1].
size_t characterStart(std::string_view text, size_t end) {
  size_t start = end - 1;
  // Walks back over at most three continuation bytes. For example, with text ending E3 80 80, end
  // - 1 steps back to the E3.
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  return start;
}

}  // namespace

void lowerCaseInto(std::string_view text, char* outChars) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  auto* out = reinterpret_cast<unsigned char*>(outChars);
  const size_t size = text.size();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i beforeA = _mm_set1_epi8('A' - 1);
  const __m128i afterZ = _mm_set1_epi8('Z' + 1);
  const __m128i caseBit = _mm_set1_epi8(0x20);
  while (i + 16 <= size) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    // movemask collects the top bit of every byte, so any non-zero result means some byte is 0x80
    // or more.
    if (_mm_movemask_epi8(block) != 0) {  // a byte >= 0x80: go character by character
      // lowerScalar may stop one byte past i + 16 when a two-byte character spans the block's end,
      // and the loop resumes from there.
      i = lowerScalar(in, size, i, i + 16, out);
      continue;
    }
    // Signed comparisons are right here: every byte of the block is below 0x80.
    __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(block, beforeA), _mm_cmplt_epi8(block, afterZ));
    block = _mm_add_epi8(block, _mm_and_si128(upper, caseBit));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), block);
    i += 16;
  }
#endif
  // Handles the tail of fewer than 16 bytes, or the whole text when SSE2 is not available.
  lowerScalar(in, size, i, size, out);
}

std::string lowerCase(std::string_view text) {
  std::string out(text.size(), '\0');
  lowerCaseInto(text, out.data());
  return out;
}

// lowerCase keeps lengths, so texts of different sizes can never be equal after it. The size test
// saves both conversions.
bool equalFold(std::string_view a, std::string_view b) { return a.size() == b.size() && lowerCase(a) == lowerCase(b); }

std::string_view trimSpace(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t length = spaceAt(text, start);
    if (length == 0) break;
    start += length;
  }
  size_t end = text.size();
  while (end > start) {
    size_t characterBegin = characterStart(text, end);
    // The last character is trimmed only if it starts at or after start and its space spans
    // exactly to end. This keeps the backward walk out of the part already trimmed at the front.
    if (characterBegin < start || spaceAt(text, characterBegin) != end - characterBegin) break;
    end = characterBegin;
  }
  return text.substr(start, end - start);
}

}  // namespace tovrel::text
