/*
 * Finds the first position that holds either of two bytes. Where the target defines __SSE2__, it
 * compares 16 bytes per instruction; otherwise it uses a byte loop. The vector path runs 64-byte
 * rounds, then 16-byte groups, then hands any tail shorter than 16 bytes to findEitherByteScalar,
 * so both paths find the same position. Unaligned loads are used, so neither the text nor `from`
 * needs alignment.
 */
#include "core/document/byte_search.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovrel::document {

// A `from` at or past the end returns npos without reading.
std::size_t findEitherByteScalar(std::string_view text, std::size_t from, char a, char b) {
  for (std::size_t position = from; position < text.size(); ++position) {
    if (text[position] == a || text[position] == b) return position;
  }
  return std::string_view::npos;
}

#if defined(__SSE2__)

namespace {

// Bit i set when byte i of the 16 at `at` is `a` or `b`.
inline unsigned matches(const char* at, __m128i a, __m128i b) {
  // Callers call this only with at least 16 bytes left from `at`, so the load stays inside the
  // text.
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  // Each compare sets 0xFF on equal bytes. The movemask keeps one bit per byte: a match at byte 3
  // alone gives 0x8.
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b))));
}

}  // namespace

std::size_t findEitherByte(std::string_view text, std::size_t from, char a, char b) {
  const __m128i wantedA = _mm_set1_epi8(a);
  const __m128i wantedB = _mm_set1_epi8(b);
  const char* const data = text.data();
  std::size_t position = from;
  // 64 bytes per round with one test, then the 16-byte group that holds the first match.
  for (; position + 64 <= text.size(); position += 64) {
    const unsigned first = matches(data + position, wantedA, wantedB);
    const unsigned second = matches(data + position + 16, wantedA, wantedB);
    const unsigned third = matches(data + position + 32, wantedA, wantedB);
    const unsigned fourth = matches(data + position + 48, wantedA, wantedB);
    if ((first | second | third | fourth) == 0) continue;
    // ctz picks the lowest set bit, the earliest match: first = 0x30 gives position + 4.
    if (first != 0) return position + static_cast<std::size_t>(__builtin_ctz(first));
    if (second != 0) return position + 16 + static_cast<std::size_t>(__builtin_ctz(second));
    if (third != 0) return position + 32 + static_cast<std::size_t>(__builtin_ctz(third));
    return position + 48 + static_cast<std::size_t>(__builtin_ctz(fourth));
  }
  for (; position + 16 <= text.size(); position += 16) {
    const unsigned found = matches(data + position, wantedA, wantedB);
    if (found != 0) return position + static_cast<std::size_t>(__builtin_ctz(found));
  }
  return findEitherByteScalar(text, position, a, b);
}

#else

std::size_t findEitherByte(std::string_view text, std::size_t from, char a, char b) {
  return findEitherByteScalar(text, from, a, b);
}

#endif

}  // namespace tovrel::document
