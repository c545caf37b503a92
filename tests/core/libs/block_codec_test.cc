/*
 * Checks the bundle codec and its parts: hash gives a lowercase hex SHA-256 digest, and encode
 * gzips at the best level and writes base64 in lines of kBodyLineLength. decode reverses this and
 * fails with the base64 or gzip error, or with kChecksumMismatch when the digest differs. gunzip
 * and the base64 functions are also tested alone.
 */
#include "core/libs/block_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "core/libs/base64.h"
#include "core/libs/gzip.h"

namespace tovrel::libs {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// The seed fixes the bytes, so a failing size repeats; each char keeps the low byte of one
// generator value.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator());
  return bytes;
}

// The search resumes after the inserted text, so a replacement that contains from, such as "\n"
// into "\n\n \t\n" below, is not replaced again.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(HashTest, KnownDigests) {
  EXPECT_EQ(hash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Even size 0 must give a non-empty body. Every line but the last has exactly kBodyLineLength
// characters, and the last has between one and that many.
TEST(EncodeTest, LinesOfSeventySixCharactersEachEndingInALineFeed) {
  for (const std::size_t size : {0u, 1u, 56u, 57u, 1000u, 100000u}) {
    const std::string bundle = randomBytes(size, static_cast<unsigned>(size));
    const std::string body = encode(bundle);
    ASSERT_FALSE(body.empty());
    ASSERT_EQ(body.back(), '\n');
    std::size_t lineStart = 0;
    while (lineStart < body.size()) {
      const std::size_t lineEnd = body.find('\n', lineStart);
      const std::size_t length = lineEnd - lineStart;
      if (lineEnd + 1 < body.size()) {
        EXPECT_EQ(length, kBodyLineLength);
      } else {
        EXPECT_GT(length, 0u);
        EXPECT_LE(length, kBodyLineLength);
      }
      lineStart = lineEnd + 1;
    }
    const Result<std::vector<std::uint8_t>> decoded = decode(body, hash(bundle));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(*decoded, bytesOf(bundle));
  }
}

TEST(EncodeTest, CompressesAtTheBestLevel) {
  // Replacing "xxxx" with "abcd" makes 20000 bytes of one repeated four-byte pattern, which must
  // compress below 200 bytes.
  const std::string bundle = replaceAll(std::string(20000, 'x'), "xxxx", "abcd");
  const Result<std::vector<std::uint8_t>> compressed = decodeBase64(replaceAll(encode(bundle), "\n", ""));
  ASSERT_TRUE(compressed.ok());
  ASSERT_GE(compressed->size(), 10u);
  EXPECT_EQ((*compressed)[0], 0x1F);  // gzip magic
  EXPECT_EQ((*compressed)[1], 0x8B);
  // Byte 8 of a gzip header holds the extra flags, where 2 marks the best compression.
  EXPECT_EQ((*compressed)[8], 2);  // extra flags: maximum compression
  EXPECT_LT(compressed->size(), 200u);
}

// CRLF breaks, blank lines holding spaces and tabs, leading blank lines and one unbroken line all
// decode to the same bytes.
TEST(DecodeTest, ToleratesOtherLineBreaksAndBlankLines) {
  const std::string bundle = randomBytes(3000, 7);
  const std::string body = encode(bundle);
  for (const std::string& variant : {replaceAll(body, "\n", "\r\n"), replaceAll(body, "\n", "\n\n \t\n"), "\n\n" + body,
                                     replaceAll(body, "\n", "")}) {
    const Result<std::vector<std::uint8_t>> decoded = decode(variant, hash(bundle));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(*decoded, bytesOf(bundle));
  }
}

TEST(DecodeTest, Failures) {
  const std::string bundle = "export default 42;\n";
  const std::string body = encode(bundle);
  const std::string digest = hash(bundle);
  std::string upperDigest = digest;
  // The digest is compared case-sensitively, so the uppercase form fails.
  for (char& c : upperDigest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  const std::vector<std::uint8_t> compressed = gzipCompress(bytesOf(bundle));
  std::string flippedData = replaceAll(body, "\n", "");
  // Changes a byte of the compressed data block (after the 10-byte header).
  flippedData[20] = flippedData[20] == 'A' ? 'B' : 'A';

  struct Case {
    const char* name;
    std::string body;
    std::string digest;
    std::string error;
  };
  // Every case except the two digest cases passes the right digest, so the failing step is base64
  // or gzip. Base64 errors name an input byte: the '*' at 3, the start of "QQ" at 0, and the first
  // '=' at 2.
  const std::vector<Case> cases = {
      {"UpperCaseDigest", body, upperDigest, std::string(kChecksumMismatch)},
      {"OtherDigest", body, hash("other"), std::string(kChecksumMismatch)},
      {"IllegalCharacter", "QUJ*\n", digest, "illegal base64 data at input byte 3"},
      {"MissingPadding", "QQ\n", digest, "illegal base64 data at input byte 0"},
      {"PaddingInTheMiddle", "QQ==QUJD", digest, "illegal base64 data at input byte 2"},
      {"NotGzip", encodeBase64(bytesOf("plain text, not gzip")), digest, "gzip: incorrect header check"},
      {"Truncated", encodeBase64(std::span(compressed).first(15)), digest, "gzip: unexpected end of data"},
      {"Empty", "", digest, "gzip: unexpected end of data"},
  };
  for (const Case& c : cases) {
    const Result<std::vector<std::uint8_t>> decoded = decode(c.body, c.digest);
    ASSERT_FALSE(decoded.ok()) << c.name;
    EXPECT_EQ(decoded.error(), c.error) << c.name;
  }
  const Result<std::vector<std::uint8_t>> damaged = decode(flippedData, digest);
  ASSERT_FALSE(damaged.ok());
  // The changed byte may break the compressed data or its CRC, or decode to other bytes that fail
  // the digest, so either error is accepted.
  EXPECT_TRUE(damaged.error().starts_with("gzip: ") || damaged.error() == kChecksumMismatch) << damaged.error();
}

TEST(GunzipTest, StopsAtTheLimitWithoutError) {
  const std::string bundle(10000, 'z');
  // Reaching the limit truncates the output to 4096 of the 10000 bytes and still succeeds.
  const Result<std::vector<std::uint8_t>> cut = gunzip(gzipCompress(bytesOf(bundle)), 4096);
  ASSERT_TRUE(cut.ok()) << cut.error();
  EXPECT_EQ(cut->size(), 4096u);
}

// Two gzip members back to back decode to their joined text, while two stray bytes after them make
// the stream fail.
TEST(GunzipTest, ReadsConcatenatedMembersAndRejectsTrailingGarbage) {
  std::vector<std::uint8_t> stream = gzipCompress(bytesOf("one "));
  const std::vector<std::uint8_t> second = gzipCompress(bytesOf("two"));
  stream.insert(stream.end(), second.begin(), second.end());
  const Result<std::vector<std::uint8_t>> both = gunzip(stream, kMaxBundleBytes);
  ASSERT_TRUE(both.ok()) << both.error();
  EXPECT_EQ(*both, bytesOf("one two"));

  stream.push_back(0x00);
  stream.push_back(0x42);
  EXPECT_FALSE(gunzip(stream, kMaxBundleBytes).ok());
}

TEST(Base64Test, MatchesKnownVectors) {
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {"\xFF\xFE", "//4="}};
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(encodeBase64(bytesOf(plain)), encoded);
    const Result<std::vector<std::uint8_t>> decoded = decodeBase64(encoded);
    ASSERT_TRUE(decoded.ok()) << encoded;
    EXPECT_EQ(*decoded, bytesOf(plain));
  }
  // Each of these breaks a rule the vectors above keep: missing or partial padding, too much
  // padding, padding alone or after a full group, a character outside the standard alphabet, or
  // padding in the middle.
  for (const char* bad : {"Zg", "Zg=", "Z===", "====", "Zm9v=", "Zm-v", "Zg==Zg=="}) {
    EXPECT_FALSE(decodeBase64(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace tovrel::libs
