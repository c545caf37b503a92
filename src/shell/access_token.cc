/*
 * Generates, checks and extracts access tokens. randomToken draws 32 random bytes through
 * fillRandom and hex-encodes them. isValidToken limits tokens to the URI unreserved characters.
 * tokensEqual compares without stopping at the first mismatch, and bearerToken pulls the token out
 * of an Authorization header value.
 */
#include "shell/access_token.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "core/system_error.h"

namespace tovrel::shell {
namespace {

// Fills bytes from getrandom(2), or from /dev/urandom where the system call is missing.
bool fillRandom(unsigned char* bytes, std::size_t count) {
  // Short reads are normal, so both loops advance filled and ask only for what remains; EINTR
  // retries, and any other failure moves on to /dev/urandom, which continues from where getrandom
  // stopped.
  std::size_t filled = 0;
  while (filled < count) {
    ssize_t got = getrandom(bytes + filled, count - filled, 0);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (filled == count) return true;

  int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  while (filled < count) {
    ssize_t got = read(fd, bytes + filled, count - filled);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (!(got < 0 && errno == EINTR)) {
      break;
    }
  }
  close(fd);
  return filled == count;
}

}  // namespace

Result<std::string> randomToken() {
  std::array<unsigned char, 32> bytes{};
  if (!fillRandom(bytes.data(), bytes.size())) {
    return systemError("cannot read random bytes for the access token", errno);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    // High nibble first: byte 0xa7 yields "a7", so 32 bytes make 64 characters.
    token += kHex[byte >> 4];
    token += kHex[byte & 0x0f];
  }
  return token;
}

bool isValidToken(std::string_view text) {
  return !text.empty() && text.size() <= 256 && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
  });
}

bool tokensEqual(std::string_view presented, std::string_view expected) {
  if (expected.empty()) return false;
  // Walk all of presented whatever it holds; the volatile accumulator keeps the compiler from
  // ending the loop at the first difference.
  volatile unsigned char difference = presented.size() == expected.size() ? 0 : 1;
  // The modulo keeps the index inside expected when presented is longer; a length mismatch has
  // already set difference to 1, so a wrapped match can never pass.
  for (std::size_t i = 0; i < presented.size(); ++i) {
    difference = difference | static_cast<unsigned char>(presented[i] ^ expected[i % expected.size()]);
  }
  return difference == 0;
}

std::optional<std::string_view> bearerToken(std::string_view authorization) {
  constexpr std::string_view kScheme = "bearer";
  // A value no longer than "bearer" holds no token; this also guarantees that rest below is not
  // empty when front() is read.
  if (authorization.size() <= kScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    char c = authorization[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i]) return std::nullopt;
  }
  std::string_view rest = authorization.substr(kScheme.size());
  // At least one space must follow the scheme, so "Bearerx" is rejected, while "Bearer   abc"
  // yields "abc".
  if (rest.front() != ' ') return std::nullopt;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  return rest;
}

}  // namespace tovrel::shell
