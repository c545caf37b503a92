#include "app/recent/search_bytes.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovrel::app {

size_t findBytes(std::string_view text, std::string_view needle, size_t from) {
  const size_t size = text.size();
  const size_t length = needle.size();
  if (from > size || length > size - from) return std::string_view::npos;
  if (length == 0) return from;
  const char* hay = text.data();
  if (length == 1) {
    const void* found = std::memchr(hay + from, needle[0], size - from);
    return found ? static_cast<const char*>(found) - hay : std::string_view::npos;
  }
  size_t i = from;
#if defined(__SSE2__)
  // Compares the needle's first and last bytes at 16 positions at once and checks the
  // middle only where both agree (W. Muła's "generic SIMD" substring search).
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i last = _mm_set1_epi8(needle[length - 1]);
  for (; i + length - 1 + 16 <= size; i += 16) {
    __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
    __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + length - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(atFirst, first), _mm_cmpeq_epi8(atLast, last))));
    while (mask != 0) {
      unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      if (std::memcmp(hay + i + bit + 1, needle.data() + 1, length - 2) == 0) return i + bit;
      mask &= mask - 1;
    }
  }
#endif
  const void* found = ::memmem(hay + i, size - i, needle.data(), length);
  return found ? static_cast<const char*>(found) - hay : std::string_view::npos;
}

size_t countByte(std::string_view text, char byte) {
  const char* data = text.data();
  const size_t size = text.size();
  size_t count = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // Each matching byte subtracts -1 from its lane of a byte counter; after at most 255
  // blocks the lanes are summed into 64-bit totals (psadbw), before a lane can overflow.
  // This avoids a population count per block, which is a library call without POPCNT.
  const __m128i wanted = _mm_set1_epi8(byte);
  const __m128i zero = _mm_setzero_si128();
  __m128i totals = zero;
  while (i + 16 <= size) {
    const size_t blocks = std::min<size_t>((size - i) / 16, 255);
    __m128i lanes = zero;
    for (size_t block = 0; block < blocks; ++block, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, wanted));
    }
    totals = _mm_add_epi64(totals, _mm_sad_epu8(lanes, zero));
  }
  count = static_cast<size_t>(_mm_cvtsi128_si64(totals)) +
          static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(totals, totals)));
#endif
  count += static_cast<size_t>(std::count(data + i, data + size, byte));
  return count;
}

}  // namespace tovrel::app
