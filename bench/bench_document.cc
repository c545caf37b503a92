// Parse + Serialize of a ~10 MB notebook against a plain memchr line scan of the same
// bytes, measured in the same run.
//
// Times are the thread's CPU time (CLOCK_THREAD_CPUTIME_ID), so that other processes on a
// shared machine do not count; each figure is the median of the rounds.
//
// The ratio with its target is taken in the steady state of a long-running process, where
// the allocator keeps freed memory for reuse (set with mallopt below): that measures the
// parser and the writer. Before that, the same figures with the allocator's defaults are
// printed, where the 30 MB of strings of a round may come fresh from the kernel: on a
// virtual machine a page fault can cost microseconds, and a bare copy of the input into
// fresh memory alone can take several times the scan.
//
// Last, a memcpy of the same bytes into reused memory shows the floor the document code
// works against: Parse writes each cell's text once, into its `body` (a cell whose source is
// its body between its fence lines keeps only those lines beside it, see Cell::raw), and
// Serialize writes the output once, so two copies of the document's bytes are made. It is
// measured after the other figures so that its buffer does not change the allocator's state
// for them.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/document/document.h"
#include "core/libs/block_codec.h"

namespace {

constexpr double kTargetRatio = 3.0;
constexpr int kFreshMemoryRounds = 7;
constexpr int kRounds = 21;

std::string makeNotebook() {
  std::mt19937 random(42);
  std::string text = "---\ntitle: Benchmark\nlibs:\n  lodash-es: 4.17.21\n  \"@scope/big\": \"^1.2.3\"\n---\n";
  const std::string prose = "Some explanatory prose about the next cell, with `inline code` and **emphasis**.\n";
  for (int cell = 0; cell < 1000; ++cell) {
    switch (cell % 3) {
      case 0:
        text += "## Step " + std::to_string(cell) + "\n\n";
        for (int line = 0; line < 40; ++line) text += prose;
        text += "\n";
        break;
      case 1:
        text += "```sql title=step" + std::to_string(cell) + "\n";
        for (int line = 0; line < 60; ++line) {
          text += "INSERT INTO kunden (id, name, ort) VALUES (" + std::to_string(line) + ", 'Name " +
                  std::to_string(random() % 1000) + "', 'Ort');\n";
        }
        text += "```\n";
        break;
      default:
        text += "```js\n";
        for (int line = 0; line < 60; ++line) {
          text += "  const value" + std::to_string(line) + " = compute(" + std::to_string(random() % 100) +
                  ", items.map((x) => x * 2));\n";
        }
        text += "```\n";
    }
  }
  text += "\n<!-- tovrelkit:embedded -->\n";
  for (int block = 0; block < 6; ++block) {
    std::string bundle(760 * 1024, '\0');
    for (char& c : bundle) c = static_cast<char>(random());
    text += "```tovrelkit-lib key=lib" + std::to_string(block) + "@1.0.0 sha256=" + tovrel::libs::hash(bundle) +
            " encoding=gzip+base64\n" + tovrel::libs::encode(bundle) + "```\n";
  }
  return text;
}

std::size_t countLines(const std::string& text) {
  std::size_t lines = 0;
  const char* position = text.data();
  const char* const end = text.data() + text.size();
  while (position < end) {
    const void* lineFeed = std::memchr(position, '\n', static_cast<std::size_t>(end - position));
    ++lines;
    if (lineFeed == nullptr) break;
    position = static_cast<const char*>(lineFeed) + 1;
  }
  return lines;
}

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Timing {
  double scan;      // seconds, median
  double document;  // seconds, median
  bool roundTripped;
};

Timing measure(const std::string& notebook, int rounds) {
  std::vector<double> scanTimes;
  std::vector<double> documentTimes;
  bool roundTripped = true;
  for (int round = 0; round < rounds; ++round) {
    double start = threadSeconds();
    std::size_t lines = countLines(notebook);
    benchmark::DoNotOptimize(lines);
    scanTimes.push_back(threadSeconds() - start);

    start = threadSeconds();
    std::string written = tovrel::document::serialize(tovrel::document::parse(notebook));
    benchmark::DoNotOptimize(written.data());
    documentTimes.push_back(threadSeconds() - start);
    roundTripped = roundTripped && written == notebook;
  }
  return {median(scanTimes), median(documentTimes), roundTripped};
}

// The median time of a memcpy of `notebook` into memory that was written before.
double copySeconds(const std::string& notebook, int rounds) {
  std::string copied(notebook.size(), '\0');
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    const double start = threadSeconds();
    std::memcpy(copied.data(), notebook.data(), notebook.size());
    benchmark::DoNotOptimize(copied.data());
    times.push_back(threadSeconds() - start);
  }
  return median(times);
}

}  // namespace

int main() {
  const std::string notebook = makeNotebook();
  std::printf("document: %.1f MB, %zu lines, %zu cells\n", static_cast<double>(notebook.size()) / 1e6,
              countLines(notebook), tovrel::document::parse(notebook).cells.size());

  const Timing fresh = measure(notebook, kFreshMemoryRounds);
  std::printf("allocator defaults: memchr line scan %.3f ms, Parse+Serialize %.3f ms (%.2fx)\n", fresh.scan * 1e3,
              fresh.document * 1e3, fresh.document / fresh.scan);

  // Keep freed memory in the process for reuse instead of returning it to the kernel.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  measure(notebook, 2);  // warm-up
  const Timing timing = measure(notebook, kRounds);
  std::printf("memchr line scan: %.3f ms (median of %d)\n", timing.scan * 1e3, kRounds);
  std::printf("Parse+Serialize:  %.3f ms (median of %d)\n", timing.document * 1e3, kRounds);
  std::printf("ratio %.2f (target <= %.0f)\n", timing.document / timing.scan, kTargetRatio);
  const double copy = copySeconds(notebook, kRounds);
  std::printf("for comparison, memcpy of the bytes: %.3f ms (median of %d), %.2fx the scan\n", copy * 1e3, kRounds,
              copy / timing.scan);
  if (!fresh.roundTripped || !timing.roundTripped) {
    std::fprintf(stderr, "bench_document: the round trip changed the document\n");
    return 1;
  }
  return 0;
}
