// Standard base64 (RFC 4648 alphabet "+/", "=" padding).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tovrel::libs {

std::string encodeBase64(std::span<const std::uint8_t> bytes);

// Decodes padded base64 without white space: the length must be a multiple of four and
// "=" may only end the text (one or two). Unused bits of the last group are ignored.
Result<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace tovrel::libs
