// Text helpers over UTF-8 bytes for the statement splitter and the display values: Unicode
// white space, upper-casing, splitting into white-space-separated words, UTF-8 validity.
//
// Invalid UTF-8 never fails: an invalid byte is one character that is not white space and
// that upper-casing keeps as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel::db {

// The byte length of the Unicode white-space character (property White_Space) that starts at
// text[at], or 0 when none starts there.
std::size_t whiteSpaceLengthAt(std::string_view text, std::size_t at);

// Upper-cases ASCII and the one-to-one simple case mappings of Latin-1, Latin Extended-A,
// Greek and Cyrillic; every other character (and every invalid byte) is kept as it is.
std::string upperCase(std::string_view text);

// The text split around runs of Unicode white space; no empty words.
std::vector<std::string_view> splitWords(std::string_view text);

// The text without leading and trailing Unicode white space.
std::string_view trimWhiteSpace(std::string_view text);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points
// above U+10FFFF).
bool isValidUtf8(std::string_view text);

// The text with each byte that does not belong to a well-formed UTF-8 sequence replaced by
// U+FFFD, the way JSON encoders make text valid.
std::string replaceInvalidUtf8(std::string_view text);

// Text fit for JSON, which must be valid UTF-8 (SQLite text and CSV bytes need not be): the
// text itself when it is valid, else with every invalid byte sequence as U+FFFD, as in every
// JSON encoder that does not refuse them.
std::string jsonSafeText(std::string_view text);

// Decodes the well-formed UTF-8 sequence at text[at]: sets *length and returns the code
// point, or returns -1 with *length 1 for an invalid byte.
// REQUIRES: at < text.size().
int decodeUtf8At(std::string_view text, std::size_t at, std::size_t* length);

}  // namespace tovrel::db
