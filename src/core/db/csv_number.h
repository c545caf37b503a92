// Numbers in CSV cells, read without any locale: the rules by which a column of CSV text
// becomes INTEGER or REAL.
#pragma once

#include <optional>
#include <string_view>
#include <cstdint>

namespace tovrel::db {

// A signed 64-bit decimal integer: an optional sign and digits, nothing else, in range.
std::optional<int64_t> readInteger(std::string_view text);

// A double: decimal digits with an optional point, fraction and exponent ("1", "2.5", ".5",
// "5.", "1e-3"); "inf", "infinity" or "nan" in any case; or hexadecimal floating point with
// a binary exponent ("0x1.8p1"). An optional sign before any of them. The whole text must
// be consumed; a value beyond the range of a double (overflow, or underflow to zero) does
// not read.
std::optional<double> readDouble(std::string_view text);

}  // namespace tovrel::db
