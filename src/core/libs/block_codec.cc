/*
 * Turns a bundle into the embedded body text and back. encode gzips the bundle, base64-encodes it
 * and wraps the text at kBodyLineLength. decode strips white space, base64-decodes, gunzips up to
 * kMaxBundleBytes, and accepts the result only when its hash equals the given digest.
 */
#include "core/libs/block_codec.h"

#include <openssl/evp.h>

#include <new>

#include "core/libs/base64.h"
#include "core/libs/gzip.h"

namespace tovrel::libs {
namespace {

std::span<const std::uint8_t> asBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string withoutWhiteSpace(std::string_view body) {
  std::string compact;
  compact.reserve(body.size());
  for (const char c : body) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact.push_back(c);
  }
  return compact;
}

}  // namespace

std::string encode(std::span<const std::uint8_t> bundle) {
  const std::string base64 = encodeBase64(gzipCompress(bundle));
  std::string body;
  // One newline for each full line, plus one for a shorter last line.
  body.reserve(base64.size() + base64.size() / kBodyLineLength + 1);
  for (std::size_t start = 0; start < base64.size(); start += kBodyLineLength) {
    // append stops at the string's end, so the last line holds the remainder: 100 characters give
    // lines of 76 and 24.
    body.append(base64, start, kBodyLineLength);
    body.push_back('\n');
  }
  return body;
}

std::string encode(std::string_view bundle) { return encode(asBytes(bundle)); }

Result<std::vector<std::uint8_t>> decode(std::string_view body, std::string_view digest) {
  Result<std::vector<std::uint8_t>> compressed = decodeBase64(withoutWhiteSpace(body));
  if (!compressed.ok()) return compressed;
  Result<std::vector<std::uint8_t>> bundle = gunzip(*compressed, kMaxBundleBytes);
  if (!bundle.ok()) return bundle;
  // The digest is checked on output that may have been cut at the limit, so an oversized bundle
  // fails here rather than in gunzip.
  if (hash(*bundle) != digest) return fail(std::string(kChecksumMismatch));
  return bundle;
}

std::string hash(std::span<const std::uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    // EVP_Digest of SHA-256 fails only when it cannot allocate its context.
    throw std::bad_alloc();
  }
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int index = 0; index < length; ++index) {
    // Each digest byte becomes two digits, high nibble first.
    hex.push_back(kHexDigits[digest[index] >> 4]);
    hex.push_back(kHexDigits[digest[index] & 0x0F]);
  }
  return hex;
}

std::string hash(std::string_view bytes) { return hash(asBytes(bytes)); }

}  // namespace tovrel::libs
