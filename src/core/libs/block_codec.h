// The body encoding of library bundles embedded in a document: the bundle compressed as
// one gzip stream, in standard base64 with padding, cut into lines of 76 characters, each
// (the last included) ending in "\n"; and the SHA-256 digest that names the bundle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tovrel::libs {

// Decoding stops after this many bundle bytes (100 MiB); a longer bundle then fails its
// digest check.
inline constexpr std::size_t kMaxBundleBytes = 104'857'600;
inline constexpr std::size_t kBodyLineLength = 76;
inline constexpr std::string_view kChecksumMismatch = "embedded library is damaged (checksum mismatch)";

// The body text for `bundle`. Never fails (apart from std::bad_alloc).
std::string encode(std::span<const std::uint8_t> bundle);
std::string encode(std::string_view bundle);

// The bundle held by `body` when its SHA-256 is `digest` (compared exactly, so the digest
// must be lower-case). White space in the body is ignored. Errors: the base64 error
// ("illegal base64 data at input byte N", counted without white space), a gzip error
// ("gzip: ..."), or kChecksumMismatch.
Result<std::vector<std::uint8_t>> decode(std::string_view body, std::string_view digest);

// SHA-256 of `bytes` as 64 lower-case hexadecimal digits.
std::string hash(std::span<const std::uint8_t> bytes);
std::string hash(std::string_view bytes);

}  // namespace tovrel::libs
