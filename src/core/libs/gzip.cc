/*
 * Wraps zlib's deflate and inflate for gzip streams of any size. Both functions feed zlib pieces
 * of at most UINT_MAX bytes and grow their output vector as needed. They track the input left and
 * the output written from the counters zlib updates. gunzip also stops at a byte limit and reads
 * members written one after another.
 */
#include "core/libs/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>
#include <string>

namespace tovrel::libs {
namespace {

// windowBits 15 with 16 added: a gzip header and trailer instead of zlib's.
constexpr int kGzipWindowBits = 15 + 16;
// The largest memLevel zlib accepts: more memory for faster, better compression.
constexpr int kMemoryLevel = 9;
// zlib counts in unsigned int; larger buffers are fed in pieces of this size.
constexpr std::size_t kMaxPiece = UINT_MAX;

uInt pieceSize(std::size_t left) { return static_cast<uInt>(std::min(left, kMaxPiece)); }

// Ends a z_stream on every path out of a function.
class InflateStream {
 public:
  InflateStream() = default;
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  ~InflateStream() {
    if (initialised_) inflateEnd(&stream_);
  }
  bool init() {
    initialised_ = inflateInit2(&stream_, kGzipWindowBits) == Z_OK;
    return initialised_;
  }
  z_stream& get() { return stream_; }

 private:
  z_stream stream_{};
  bool initialised_ = false;
};

Failure gzipError(const z_stream& stream, std::string_view fallback) {
  std::string text = "gzip: ";
  text.append(stream.msg != nullptr ? std::string_view(stream.msg) : fallback);
  return fail(std::move(text));
}

}  // namespace

std::vector<std::uint8_t> gzipCompress(std::span<const std::uint8_t> bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::bad_alloc();  // deflateInit2 fails with these arguments only when out of memory
  }
  // deflateBound gives the worst-case size for the whole input, so the growth inside the loop is a
  // backstop.
  std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  // deflate reads through a non-const pointer but does not write the input.
  stream.next_in = const_cast<Bytef*>(bytes.data());
  std::size_t inputLeft = bytes.size();
  std::size_t written = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (written == out.size()) out.resize(out.size() * 2 + 64);
    stream.avail_in = pieceSize(inputLeft);
    stream.next_out = out.data() + written;
    stream.avail_out = pieceSize(out.size() - written);
    const uInt inputBefore = stream.avail_in;
    const uInt outputBefore = stream.avail_out;
    // Z_FINISH is passed only once the remaining input fits in one piece. Until all output is
    // flushed, deflate returns without Z_STREAM_END and the loop calls it again with more room.
    const bool lastPiece = stream.avail_in == inputLeft;
    status = deflate(&stream, lastPiece ? Z_FINISH : Z_NO_FLUSH);
    // The counters zlib lowered tell how much it consumed and produced in this call.
    inputLeft -= inputBefore - stream.avail_in;
    written += outputBefore - stream.avail_out;
  }
  deflateEnd(&stream);
  out.resize(written);
  return out;
}

Result<std::vector<std::uint8_t>> gunzip(std::span<const std::uint8_t> compressed, std::size_t limit) {
  InflateStream holder;
  if (!holder.init()) return fail("gzip: out of memory");
  z_stream& stream = holder.get();
  std::vector<std::uint8_t> out;
  // Starts at four times the input, at least 4096 bytes and never above limit: 10000 compressed
  // bytes under a 100 MiB limit start at 40000.
  out.resize(std::min(limit, std::max<std::size_t>(compressed.size() * 4, 4096)));

  stream.next_in = const_cast<Bytef*>(compressed.data());
  std::size_t inputLeft = compressed.size();
  std::size_t written = 0;
  if (inputLeft == 0) return fail("gzip: unexpected end of data");
  while (written < limit) {
    // Doubling is capped at limit, and the loop ends once written reaches it, so any further data
    // is left undecoded.
    if (written == out.size()) out.resize(std::min(limit, out.size() * 2));
    stream.avail_in = pieceSize(inputLeft);
    stream.next_out = out.data() + written;
    stream.avail_out = pieceSize(out.size() - written);
    const uInt inputBefore = stream.avail_in;
    const uInt outputBefore = stream.avail_out;
    const int status = inflate(&stream, Z_NO_FLUSH);
    inputLeft -= inputBefore - stream.avail_in;
    written += outputBefore - stream.avail_out;
    if (status == Z_STREAM_END) {
      if (inputLeft == 0) break;
      // Another member follows; it must be a complete gzip stream of its own.
      if (inflateReset(&stream) != Z_OK) return gzipError(stream, "reset failed");
      continue;
    }
    if (status == Z_NEED_DICT) return fail("gzip: stream needs a preset dictionary");
    if (status == Z_DATA_ERROR) return gzipError(stream, "invalid data");
    if (status == Z_MEM_ERROR) return fail("gzip: out of memory");
    // Z_BUF_ERROR with all input used and output room left means the stream stopped before its
    // end. With the output full it only means more room is needed, and the loop grows the buffer.
    if (status == Z_BUF_ERROR && inputLeft == 0 && stream.avail_out > 0) {
      return fail("gzip: unexpected end of data");
    }
    if (status != Z_OK && status != Z_BUF_ERROR) return gzipError(stream, "stream error");
  }
  out.resize(written);
  return out;
}

}  // namespace tovrel::libs
