#include "app/recent/search_folded.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/recent/search_bytes.h"
#include "core/text/text_case.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovrel::app {

namespace {

bool isAscii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }

bool isLowerLetter(char byte) { return byte >= 'a' && byte <= 'z'; }

char lowerAscii(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte; }

// The bits to set in a text byte before comparing it with the needle byte `wanted`: the
// case bit for a letter (b | 0x20 equals a lower-case letter only for its two cases),
// nothing for any other byte.
char caseMaskFor(char wanted) { return isLowerLetter(wanted) ? 0x20 : 0; }

}  // namespace

FoldedSearch::FoldedSearch(std::string needle) : needle_(std::move(needle)) {
  bool foundAnchor = false;
  for (size_t index = 0; index < needle_.size(); ++index) {
    if (!isAscii(needle_[index])) {
      asciiNeedle_ = false;
      continue;
    }
    if (!foundAnchor) firstAnchor_ = index;
    lastAnchor_ = index;
    foundAnchor = true;
  }
  anchored_ = foundAnchor;
}

void FoldedSearch::setText(std::string_view text) {
  text_ = text;
  if (!anchored_) {
    lowered_.resize(text.size());
    text::lowerCaseInto(text, lowered_.data());
  }
}

bool FoldedSearch::matchesAt(size_t position) {
  const size_t length = needle_.size();
  if (asciiNeedle_) {
    // Only ASCII bytes lower-case to ASCII bytes, and an ASCII byte lower-cases on its own.
    for (size_t index = 0; index < length; ++index) {
      if (lowerAscii(text_[position + index]) != needle_[index]) return false;
    }
    return true;
  }
  const size_t windowStart = position > 0 ? position - 1 : 0;
  const size_t windowEnd = std::min(text_.size(), position + length + 1);
  window_.resize(windowEnd - windowStart);
  text::lowerCaseInto(text_.substr(windowStart, windowEnd - windowStart), window_.data());
  return std::memcmp(window_.data() + (position - windowStart), needle_.data(), length) == 0;
}

size_t FoldedSearch::find(size_t from) {
  if (!anchored_) return findBytes(lowered_, needle_, from);
  const size_t length = needle_.size();
  const size_t size = text_.size();
  if (from > size || length > size - from) return std::string_view::npos;
  const size_t lastStart = size - length;  // the last position a match can start at
  const char* const bytes = text_.data();
  const char firstWanted = needle_[firstAnchor_];
  const char lastWanted = needle_[lastAnchor_];
  size_t position = from;
#if defined(__SSE2__)
  const __m128i firstByte = _mm_set1_epi8(firstWanted);
  const __m128i firstMask = _mm_set1_epi8(caseMaskFor(firstWanted));
  const __m128i lastByte = _mm_set1_epi8(lastWanted);
  const __m128i lastMask = _mm_set1_epi8(caseMaskFor(lastWanted));
  // 16 start positions at a time while all 16 are possible starts; the loads then stay
  // inside the text (the last one ends at lastStart + 15 + lastAnchor_ < size).
  for (; position + 15 <= lastStart; position += 16) {
    const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + position + firstAnchor_));
    const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + position + lastAnchor_));
    const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(atFirst, firstMask), firstByte),
                                       _mm_cmpeq_epi8(_mm_or_si128(atLast, lastMask), lastByte));
    unsigned candidates = static_cast<unsigned>(_mm_movemask_epi8(both));
    while (candidates != 0) {
      const size_t candidate = position + static_cast<size_t>(__builtin_ctz(candidates));
      if (matchesAt(candidate)) return candidate;
      candidates &= candidates - 1;
    }
  }
#endif
  for (; position <= lastStart; ++position) {
    if (lowerAscii(bytes[position + firstAnchor_]) == firstWanted &&
        lowerAscii(bytes[position + lastAnchor_]) == lastWanted && matchesAt(position)) {
      return position;
    }
  }
  return std::string_view::npos;
}

}  // namespace tovrel::app
