// The hash under which the page store files database pages: XXH64, a fast, well-studied
// 64-bit non-cryptographic hash. The store never trusts a hash alone (a match is confirmed by
// comparing the bytes), so the hash only has to spread pages well and be quick.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tovrel::db {

// The signature of a page hash; the page store takes one so that tests can force collisions.
using PageHash = std::uint64_t (*)(const std::uint8_t* data, std::size_t size);

// XXH64 of the bytes with seed 0 (the values of the reference implementation on a
// little-endian machine).
std::uint64_t hashPage(const std::uint8_t* data, std::size_t size);

}  // namespace tovrel::db
