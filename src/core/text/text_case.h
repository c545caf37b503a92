// Case folding and trimming of UTF-8 text for comparisons and search.
//
// lowerCase keeps byte positions: it maps a character only where its lower-case form has
// the same encoded length, so an offset found in the lower-cased text is the same offset in
// the original. Covered: ASCII and every character of U+0080..U+07FF whose simple
// lower-case form is one character of that range (Latin-1 Supplement, Latin Extended-A/B,
// Greek, Cyrillic, Armenian). Characters outside that range, bytes of invalid UTF-8 and the
// three characters whose lower-case form has another length (U+0130, U+023A, U+023E) stay
// as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovrel::text {

std::string lowerCase(std::string_view text);

// Writes lowerCase(text) to out, which must hold text.size() bytes.
void lowerCaseInto(std::string_view text, char* out);

// Both texts are equal after lowerCase.
bool equalFold(std::string_view a, std::string_view b);

// The text without leading and trailing white space (ASCII white space, U+0085, U+00A0 and
// the Unicode space separators).
std::string_view trimSpace(std::string_view text);

}  // namespace tovrel::text
