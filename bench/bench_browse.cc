// Browse of the first, middle and last page of a table of 1,000,000 rows, against the plain
// "SELECT * … LIMIT 100 OFFSET m" of the same page (what a page costs when OFFSET steps over
// every row before it), measured in the same run. Two tables: rowids without gaps (every page
// is reached by its first rowid) and the same rows with every tenth deleted (the back half is
// read from the other end). Target: every page under 50 ms, the last page of the table without
// gaps no dearer than twice its first.
//
// Times are the thread's CPU time (CLOCK_THREAD_CPUTIME_ID), so that other processes on a
// shared machine do not count; each figure is the median of the rounds. Browse also counts the
// table's rows for the page's total, which the plain query does not: the first page shows that
// share.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/db/browse.h"
#include "core/db/db.h"

namespace {

constexpr int kRounds = 15;
constexpr double kTargetMillis = 50.0;
constexpr double kTargetLastToFirst = 2.0;

double threadMillis() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <class Fn>
double medianMillis(Fn&& fn) {
  fn();  // warm-up
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    const double start = threadMillis();
    fn();
    times.push_back(threadMillis() - start);
  }
  return median(times);
}

struct Figures {
  double browse;
  double plain;
};

// Browse and the plain OFFSET query of the page at offset; false when they disagree.
bool measure(tovrel::db::Db& db, const std::string& table, int64_t offset, Figures& figures) {
  bool same = true;
  figures.browse = medianMillis([&] {
    auto page = tovrel::db::browse(db, table, "", false, offset, 100);
    benchmark::DoNotOptimize(page);
  });
  figures.plain = medianMillis([&] {
    auto outcome = db.exec("SELECT * FROM \"" + table + "\" LIMIT 100 OFFSET " + std::to_string(offset));
    benchmark::DoNotOptimize(outcome);
  });
  auto page = tovrel::db::browse(db, table, "", false, offset, 100);
  auto plain = db.exec("SELECT * FROM \"" + table + "\" LIMIT 100 OFFSET " + std::to_string(offset));
  same = page.ok() && !plain.error && page->result.rows == plain.results.front().rows;
  return same;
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
      "CREATE TABLE dense(id INTEGER PRIMARY KEY, v INTEGER, t TEXT);"
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000000) "
      "INSERT INTO dense SELECT x, x % 977, 'row ' || x FROM n;"
      "CREATE TABLE gaps AS SELECT * FROM dense;"
      "DELETE FROM gaps WHERE rowid % 10 = 0;");
  if (setup.error) {
    std::fprintf(stderr, "setup: %s\n", setup.error->message.c_str());
    return 1;
  }

  bool allMet = true;
  bool allSame = true;
  for (const auto& [table, total] :
       {std::pair<std::string, int64_t>{"dense", 1'000'000}, std::pair<std::string, int64_t>{"gaps", 900'000}}) {
    Figures first{}, middle{}, last{};
    allSame = measure(db, table, 0, first) && allSame;
    allSame = measure(db, table, total / 2, middle) && allSame;
    allSame = measure(db, table, total - 100, last) && allSame;
    std::printf("%s (%lld rows):\n", table.c_str(), static_cast<long long>(total));
    for (const auto& [label, figures] :
         {std::pair<const char*, Figures>{"first", first}, std::pair<const char*, Figures>{"middle", middle},
          std::pair<const char*, Figures>{"last", last}}) {
      const bool met = figures.browse < kTargetMillis;
      allMet = allMet && met;
      std::printf("  %-6s page: Browse %7.2f ms, plain OFFSET %7.2f ms, ratio %.2f (target < %.0f ms: %s)\n", label,
                  figures.browse, figures.plain, figures.browse / figures.plain, kTargetMillis, met ? "met" : "MISSED");
    }
    if (table == "dense") {
      const double ratio = last.browse / first.browse;
      allMet = allMet && ratio <= kTargetLastToFirst;
      std::printf("  last page / first page: ratio %.2f (target <= %.0f)\n", ratio, kTargetLastToFirst);
    }
  }
  if (!allSame) {
    std::fprintf(stderr, "bench_browse: a page differed from the plain query's rows\n");
    return 1;
  }
  if (!allMet) std::printf("bench_browse: a target was missed\n");
  return 0;
}
