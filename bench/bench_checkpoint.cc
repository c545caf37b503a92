// Checkpoints of a 30 MB database after each of 200 cells that change one row, as a session
// keeps them: the memory they hold against the database plus the pages the cells changed, and the time of one checkpoint and of one restore against a memcpy of
// the image's bytes, measured in the same run. Targets: memory at most 1.3 x (database +
// changed pages); checkpoint and restore at most 1.5 x memcpy each.
//
// The memcpy reference copies into fresh memory under the same huge-page advice the engine
// gives its database buffers (as in bench_snapshot), since a restore has to fill fresh memory
// too. A checkpoint compares the database with the checkpoint taken before it and hashes
// only the pages that differ; the same checkpoint without that reference, hashing and looking
// up every page, is printed beside it.
//
// Memory held is the growth of the bytes the allocator has handed out and not got back
// (mallinfo2: heap in use plus mapped blocks): the resident set alone can hide an allocation
// in memory an earlier free left resident. The resident set growth is printed beside it.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/notebook/notebook.h"
#include "core/db/large_buffer.h"

namespace {

using Clock = std::chrono::steady_clock;
using PageStoreStats = tovrel::db::PageStore::Stats;

// Resident set size of this process in bytes.
size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Bytes handed out by the allocator and not freed.
size_t allocatedBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

template <class Fn>
double millisOf(Fn&& fn) {
  const auto start = Clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  using namespace tovrel;
  char dir[] = "/tmp/tovrelkit-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  app::NotebookOptions options;
  options.configDir = std::string(dir) + "/config";
  options.cacheDir = std::string(dir) + "/cache";
  app::Notebook notebook(options);

  // About 30 MB of rows of the kind a CSV import gives.
  constexpr int kRows = 560'000;
  auto created = notebook.runSql(
      "d1",
      "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, city TEXT, amount REAL, day TEXT);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
          std::to_string(kRows) +
          ") INSERT INTO t(name, city, amount, day) SELECT printf('customer %08d', i),"
          " printf('city %d', i % 977), i * 0.25, printf('2024-%02d-%02d', i % 12 + 1, i % 28 + 1) FROM n;");
  if (!created || created->error) {
    std::fprintf(stderr, "setup failed\n");
    return 1;
  }
  auto session = notebook.session("d1").value();
  size_t databaseBytes = 0;
  std::vector<std::uint8_t> source;
  {
    auto image = session->live()->snapshot();
    databaseBytes = image->size();
    source.assign(image->begin(), image->end());
  }
  bool ok = true;
  const auto advisedCopy = [&] {
    auto* target = static_cast<std::uint8_t*>(std::malloc(databaseBytes));
    db::adviseHugePages(target, databaseBytes);
    std::memcpy(target, source.data(), databaseBytes);
    ok = ok && target[databaseBytes / 2] == source[databaseBytes / 2];
    std::free(target);
  };
  advisedCopy();
  std::vector<double> memcpyMillis;
  for (int round = 0; round < 15; ++round) memcpyMillis.push_back(millisOf(advisedCopy));

  constexpr int kCells = 200;
  const size_t residentBefore = residentBytes();
  const size_t before = allocatedBytes();
  const auto& store = *session->pageStore();
  double firstMillis = 0;
  PageStoreStats first;
  std::vector<double> checkpointMillis;
  for (int cell = 0; cell <= kCells; ++cell) {
    std::string number = std::to_string(cell);
    // Cell 0 is the import; each later cell changes one row.
    if (cell > 0) {
      auto ran = notebook.runSql("d1", "UPDATE t SET amount = amount + 1 WHERE id = " + std::to_string(cell * 2099));
      ok = ok && ran && !ran->error;
    }
    const double millis = millisOf([&] { ok = ok && notebook.checkpoint("d1", "c" + number).ok(); });
    if (cell == 0) {
      firstMillis = millis;
      first = store.stats();
    } else {
      checkpointMillis.push_back(millis);
    }
  }
  const size_t held = allocatedBytes() - before;
  const size_t residentGrowth = residentBytes() - residentBefore;
  const auto stats = store.stats();
  const size_t changedBytes = stats.bytes - first.bytes;

  // The same checkpoint with no reference to compare with: every page hashed and looked up.
  std::vector<double> unreferencedMillis;
  for (int round = 0; round < 9; ++round) {
    unreferencedMillis.push_back(millisOf([&] { ok = ok && session->live()->snapshotPages(*session->pageStore()); }));
  }

  std::vector<double> restoreMillis;
  for (int round = 0; round < 15; ++round) {
    const std::string state = "c" + std::to_string(1 + round * 13);
    restoreMillis.push_back(millisOf([&] { ok = ok && notebook.restoreState("d1", state).ok(); }));
  }
  if (!ok) {
    std::fprintf(stderr, "a cell, checkpoint or restore failed\n");
    return 1;
  }

  const double copyMs = median(memcpyMillis), checkpointMs = median(checkpointMillis),
               unreferencedMs = median(unreferencedMillis), restoreMs = median(restoreMillis);
  const double budget = double(databaseBytes + changedBytes);
  std::printf("database image: %.1f MB, %zu distinct pages after the first checkpoint, %zu after the last\n",
              double(databaseBytes) / 1e6, first.pages, stats.pages);
  std::printf("memcpy into fresh memory (huge pages):   %.2f ms\n", copyMs);
  std::printf("checkpoint after a one-row change:       %.2f ms (ratio %.2f, target <= 1.5)\n", checkpointMs,
              checkpointMs / copyMs);
  std::printf("checkpoint without a reference image:    %.2f ms (ratio %.2f)\n", unreferencedMs,
              unreferencedMs / copyMs);
  std::printf("first checkpoint (every page new):       %.2f ms (ratio %.2f)\n", firstMillis, firstMillis / copyMs);
  std::printf("restore of a checkpoint:                 %.2f ms (ratio %.2f, target <= 1.5)\n", restoreMs,
              restoreMs / copyMs);
  std::printf(
      "memory held by %d checkpoints: %.1f MB for %.1f MB of database + %.2f MB of changed pages"
      " (%.1f GB of images): ratio %.2f (target <= 1.3); resident set growth %.1f MB\n",
      kCells + 1, double(held) / 1e6, double(databaseBytes) / 1e6, double(changedBytes) / 1e6,
      double(session->checkpointBytes()) / 1e9, double(held) / budget, double(residentGrowth) / 1e6);
  notebook.serviceShutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
