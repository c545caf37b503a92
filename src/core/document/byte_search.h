// Searching text for either of two bytes in one pass.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovrel::document {

// The first position at or after `from` in `text` that holds `a` or `b`, or
// std::string_view::npos. Reads each byte once: the parser looks for backticks and tildes
// together instead of running one search per character. Uses SSE2 where the target has it
// (every x86-64), else findEitherByteScalar.
std::size_t findEitherByte(std::string_view text, std::size_t from, char a, char b);

// The same, one byte at a time: the path of other targets, and the reference in tests.
std::size_t findEitherByteScalar(std::string_view text, std::size_t from, char a, char b);

}  // namespace tovrel::document
