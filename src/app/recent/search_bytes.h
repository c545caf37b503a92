// Byte scanning for the document search: substring search and newline counting over large
// buffers, with SSE2 where the target has it.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovrel::app {

// Position of the first occurrence of needle in text at or after `from`; npos when none.
// An empty needle is found at `from`.
size_t findBytes(std::string_view text, std::string_view needle, size_t from);

// How many times `byte` occurs in text.
size_t countByte(std::string_view text, char byte);

}  // namespace tovrel::app
