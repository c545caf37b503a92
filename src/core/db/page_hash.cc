/*
 * Computes a 64-bit hash of a byte range in the XXH64 scheme. Inputs of 32 bytes or more are
 * consumed in 32-byte stripes by four lanes, which are then folded together. Shorter inputs start
 * from a fixed constant. The length is added, the tail is mixed in 8-, 4- and 1-byte steps, and a
 * final shift-and-multiply avalanche spreads the bits.
 */
#include "core/db/page_hash.h"

#include <bit>
#include <cstring>

namespace tovrel::db {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// memcpy allows unaligned pages, and the swap on big-endian hosts makes every host read the bytes
// as little-endian, so hashes agree across machines.
std::uint64_t read64(const std::uint8_t* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

std::uint32_t read32(const std::uint8_t* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
  return value;
}

std::uint64_t round(std::uint64_t accumulator, std::uint64_t input) {
  accumulator += input * kPrime2;
  accumulator = std::rotl(accumulator, 31);
  return accumulator * kPrime1;
}

std::uint64_t mergeRound(std::uint64_t hash, std::uint64_t lane) {
  hash ^= round(0, lane);
  return hash * kPrime1 + kPrime4;
}

}  // namespace

std::uint64_t hashPage(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* p = data;
  const std::uint8_t* const end = data + size;
  std::uint64_t hash;
  if (size >= 32) {
    // Four independent lanes over 32-byte stripes: the loop the compiler keeps in registers.
    std::uint64_t lane1 = kPrime1 + kPrime2, lane2 = kPrime2, lane3 = 0, lane4 = 0 - kPrime1;
    // The do-while runs while at least 32 bytes remain. For 45 bytes it runs one stripe; the loops
    // below then take 8, then 4, then 1 byte.
    const std::uint8_t* const lastStripe = end - 32;
    do {
      lane1 = round(lane1, read64(p));
      lane2 = round(lane2, read64(p + 8));
      lane3 = round(lane3, read64(p + 16));
      lane4 = round(lane4, read64(p + 24));
      p += 32;
    } while (p <= lastStripe);
    // The rotations fold the four lanes into one value; each mergeRound then mixes one lane in
    // again.
    hash = std::rotl(lane1, 1) + std::rotl(lane2, 7) + std::rotl(lane3, 12) + std::rotl(lane4, 18);
    hash = mergeRound(hash, lane1);
    hash = mergeRound(hash, lane2);
    hash = mergeRound(hash, lane3);
    hash = mergeRound(hash, lane4);
  } else {
    hash = kPrime5;
  }
  // The length is added so that inputs differing only in trailing bytes that mix in weakly still
  // diverge.
  hash += static_cast<std::uint64_t>(size);
  for (; p + 8 <= end; p += 8) hash = std::rotl(hash ^ round(0, read64(p)), 27) * kPrime1 + kPrime4;
  if (p + 4 <= end) {
    hash = std::rotl(hash ^ (static_cast<std::uint64_t>(read32(p)) * kPrime1), 23) * kPrime2 + kPrime3;
    p += 4;
  }
  for (; p < end; ++p) hash = std::rotl(hash ^ (*p * kPrime5), 11) * kPrime1;
  // Final avalanche: alternating xor-shifts and multiplies make every input bit affect every
  // output bit.
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

}  // namespace tovrel::db
