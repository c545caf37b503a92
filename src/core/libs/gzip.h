// gzip compression with zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/result.h"

namespace tovrel::libs {

// One gzip stream at the highest compression level.
std::vector<std::uint8_t> gzipCompress(std::span<const std::uint8_t> bytes);

// The decompressed bytes of a gzip stream (members written one after another are read as
// one), but at most `limit` bytes: decompression stops there without an error. A damaged or
// truncated stream is an error text beginning with "gzip: ".
Result<std::vector<std::uint8_t>> gunzip(std::span<const std::uint8_t> compressed, std::size_t limit);

}  // namespace tovrel::libs
