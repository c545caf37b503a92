// The shells' access tokens (serve mode's bearer token, the desktop bridge's secret): how
// they are made, checked and carried.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tovrel::shell {

// 32 bytes from the kernel's random source, as 64 lower-case hex digits.
Result<std::string> randomToken();

// Whether text may serve as a token: 1 to 256 characters of A-Z a-z 0-9 - . _ ~ (it travels
// unescaped in a URL fragment, a query string and a header).
bool isValidToken(std::string_view text);

// Compares a presented token with the expected one in time that depends only on the lengths,
// never on where they differ.
bool tokensEqual(std::string_view presented, std::string_view expected);

// The token of an "Authorization: Bearer TOKEN" header value (scheme in any case), or nullopt.
std::optional<std::string_view> bearerToken(std::string_view authorization);

}  // namespace tovrel::shell
