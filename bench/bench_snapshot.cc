// Snapshot + fromSnapshot of a 50 MB database against a memcpy of the same number of bytes,
// measured in the same run. Target: ratio <= 2, i.e. no more than the two copies that an
// independent snapshot and an independent database need.
//
// The ratio's reference copies into fresh memory under the same huge-page advice the engine
// gives its own buffers, because each of the engine's two copies must fill fresh memory
// too. Copies into plain fresh memory and into an already touched buffer are printed
// beside it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/db/db.h"
#include "core/db/large_buffer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 15;

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

template <class Fn>
double timeOnce(Fn&& fn) {
  const auto start = Clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  auto opened = tovrel::db::Db::open();
  if (!opened) {
    std::fprintf(stderr, "open: %s\n", opened.error().c_str());
    return 1;
  }
  tovrel::db::Db& db = **opened;
  auto setup = db.exec(
      "CREATE TABLE big(id INTEGER PRIMARY KEY, b BLOB);"
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 800) "
      "INSERT INTO big(b) SELECT randomblob(65000) FROM n;");
  if (setup.error) {
    std::fprintf(stderr, "setup: %s\n", setup.error->message.c_str());
    return 1;
  }
  auto first = db.snapshot();
  if (!first) {
    std::fprintf(stderr, "snapshot: %s\n", first.error().c_str());
    return 1;
  }
  const std::size_t size = first->size();
  const std::vector<std::uint8_t> source(first->begin(), first->end());

  bool ok = true;
  const auto snapshotRoundTrip = [&] {
    auto image = db.snapshot();
    auto copy = image ? tovrel::db::Db::fromSnapshot(*image)
                      : tovrel::Result<std::unique_ptr<tovrel::db::Db>>(tovrel::fail(image.error()));
    ok = ok && image.ok() && copy.ok();
  };
  const auto freshCopy = [&] {
    auto* target = static_cast<std::uint8_t*>(std::malloc(size));
    std::memcpy(target, source.data(), size);
    ok = ok && target[size / 2] == source[size / 2];
    std::free(target);
  };
  const auto advisedCopy = [&] {
    auto* target = static_cast<std::uint8_t*>(std::malloc(size));
    tovrel::db::adviseHugePages(target, size);
    std::memcpy(target, source.data(), size);
    ok = ok && target[size / 2] == source[size / 2];
    std::free(target);
  };
  std::vector<std::uint8_t> warmTarget(size);
  const auto warmCopy = [&] {
    std::memcpy(warmTarget.data(), source.data(), size);
    ok = ok && warmTarget[size / 3] == source[size / 3];
  };

  snapshotRoundTrip();
  freshCopy();
  std::vector<double> snapshot, fresh, advised, warm;
  for (int round = 0; round < kRounds; ++round) {
    fresh.push_back(timeOnce(freshCopy));
    advised.push_back(timeOnce(advisedCopy));
    snapshot.push_back(timeOnce(snapshotRoundTrip));
    warm.push_back(timeOnce(warmCopy));
  }
  if (!ok) {
    std::fprintf(stderr, "a snapshot round trip failed\n");
    return 1;
  }
  const double snapshotMs = median(snapshot), freshMs = median(fresh), advisedMs = median(advised),
               warmMs = median(warm);
  std::printf("database image: %.1f MB\n", static_cast<double>(size) / 1e6);
  std::printf("Snapshot + FromSnapshot:                 %.2f ms\n", snapshotMs);
  std::printf("memcpy into fresh memory (huge pages):   %.2f ms\n", advisedMs);
  std::printf("memcpy into fresh memory (plain):        %.2f ms (ratio %.2f)\n", freshMs, snapshotMs / freshMs);
  std::printf("memcpy into an already touched buffer:   %.2f ms (ratio %.2f)\n", warmMs, snapshotMs / warmMs);
  std::printf("ratio %.2f (target <= 2)\n", snapshotMs / advisedMs);
  return 0;
}
