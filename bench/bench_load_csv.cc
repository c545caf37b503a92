// loadCsv of a 20 MiB CSV file (5 columns: integers, reals, text) into a new table of a
// fresh database, against Debian's sqlite3 shell importing the same file into an in-memory
// database (.import --csv) in the same run. Each side runs three times, alternating; the
// best time of each counts. Both times include reading the file.
//
// The ratio is taken on CPU time (this thread's for loadCsv; the shell's user + system time),
// so that other work on a busy machine does not decide it; wall-clock times are printed too.
// The load gets a generous time limit for the same reason: the limit is not what is measured.
//
// Target: ratio (loadCsv / sqlite3 shell) <= 0.5.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "core/db/csv_import.h"
#include "core/db/db.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kTargetBytes = 20u << 20;

const char* kWords[] = {"alpha", "bravo",   "charlie", "delta", "echo", "foxtrot",  "golf",  "hotel",
                        "india", "juliett", "kilo",    "lima",  "mike", "november", "oscar", "papa"};

// Writes the CSV file; gives the number of data records.
std::int64_t writeCSV(const std::string& path) {
  std::mt19937_64 random(42);
  std::string text = "id,quantity,price,name,city\n";
  std::int64_t rows = 0;
  char line[128];
  while (text.size() < kTargetBytes) {
    ++rows;
    auto quantity = static_cast<int>(random() % 1000);
    double price = static_cast<double>(random() % 100000) / 100.0;
    const char* first = kWords[random() % 16];
    const char* second = kWords[random() % 16];
    int length = std::snprintf(line, sizeof line, "%lld,%d,%.2f,%s %s,%s\n", static_cast<long long>(rows), quantity,
                               price, first, second, kWords[random() % 16]);
    text.append(line, static_cast<std::size_t>(length));
  }
  std::ofstream(path, std::ios::binary) << text;
  return rows;
}

struct Times {
  double wall = 0;
  double cpu = 0;
};

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double childrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string content(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  return content;
}

// loadCsv of the file into a fresh database; exits on failure.
Times timeLoadCSV(const std::string& path, std::int64_t rows) {
  auto opened = tovrel::db::Db::open({.timeLimit = std::chrono::minutes(10)});
  if (!opened) {
    std::fprintf(stderr, "open: %s\n", opened.error().c_str());
    std::exit(1);
  }
  auto start = Clock::now();
  double cpuStart = threadCpuSeconds();
  std::string text = readFile(path);
  tovrel::db::LoadOutcome outcome = tovrel::db::loadCsv(**opened, "table=t", text);
  Times times{std::chrono::duration<double>(Clock::now() - start).count(), threadCpuSeconds() - cpuStart};
  if (outcome.error) {
    std::fprintf(stderr, "LoadCSV failed: %s %s\n", outcome.error->code.c_str(), outcome.error->message.c_str());
    std::exit(1);
  }
  if (outcome.result->rows != rows) {
    std::fprintf(stderr, "LoadCSV loaded %lld rows, expected %lld\n", static_cast<long long>(outcome.result->rows),
                 static_cast<long long>(rows));
    std::exit(1);
  }
  return times;
}

// The sqlite3 shell to import the file into :memory:; exits unless the shell
// reports the expected row count.
Times timeShell(const std::string& path, std::int64_t rows) {
  std::string script = "/tmp/bench_load_csv_" + std::to_string(::getpid()) + ".sql";
  std::ofstream(script) << ".import --csv " << path << " t\nSELECT count(*) FROM t;\n";
  std::string command = "sqlite3 :memory: < " + script;
  auto start = Clock::now();
  double cpuStart = childrenCpuSeconds();
  FILE* shell = ::popen(command.c_str(), "r");
  if (shell == nullptr) {
    std::perror("popen sqlite3");
    std::exit(1);
  }
  char output[256] = {};
  std::size_t got = std::fread(output, 1, sizeof output - 1, shell);
  int status = ::pclose(shell);  // waits for the shell, so its CPU time is counted now
  Times times{std::chrono::duration<double>(Clock::now() - start).count(), childrenCpuSeconds() - cpuStart};
  std::remove(script.c_str());
  output[got] = '\0';
  if (status != 0 || std::atoll(output) != rows) {
    std::fprintf(stderr, "sqlite3 shell did not import %lld rows (status %d): %s\n", static_cast<long long>(rows),
                 status, output);
    std::exit(1);
  }
  return times;
}

}  // namespace

int main() {
  std::string path = "/tmp/bench_load_csv_" + std::to_string(::getpid()) + ".csv";
  std::int64_t rows = writeCSV(path);
  Times best{1e9, 1e9};
  Times bestShell{1e9, 1e9};
  auto keepBest = [](Times& kept, Times measured) {
    kept.wall = std::min(kept.wall, measured.wall);
    kept.cpu = std::min(kept.cpu, measured.cpu);
  };
  for (int round = 0; round < 3; ++round) {
    keepBest(bestShell, timeShell(path, rows));
    keepBest(best, timeLoadCSV(path, rows));
  }
  std::remove(path.c_str());
  std::printf("LoadCSV of %.1f MiB, %lld rows x 5 columns: %.3f s CPU, %.3f s wall\n",
              static_cast<double>(kTargetBytes) / (1 << 20), static_cast<long long>(rows), best.cpu, best.wall);
  std::printf("sqlite3 shell .import --csv into :memory: %.3f s CPU, %.3f s wall\n", bestShell.cpu, bestShell.wall);
  std::printf("ratio %.2f on CPU time, %.2f on wall-clock time (target <= 0.5)\n", best.cpu / bestShell.cpu,
              best.wall / bestShell.wall);
  return 0;
}
