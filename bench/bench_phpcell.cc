// PHP cells through the service, with the real helper and the WASI stand-in of the PHP module
// (build/php-standin.wasm, or $TOVRELKIT_PHP_STANDIN) installed in a scratch cache:
//   - a warm run of `echo 1;` (the host started, the module compiled), including the snapshot
//     of the session database, the run folder, the run and the read-back; target under 20 ms.
// It is measured twice: on an empty session, and on one holding a table of 2,000 rows, whose
// image is written for the run and compared with what comes back.
// Each figure is the median of several runs, printed with its ratio to the target.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/notebook/notebook.h"
#include "core/gocell/helper_path.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void report(const char* what, double millis, double targetMillis) {
  std::printf("%-52s %8.2f ms  ratio %.2f (target <= 1, under %.0f ms)\n", what, millis, millis / targetMillis,
              targetMillis);
}

// Runs `echo 1;` in session; false (with a line on standard error) unless it printed 1 cleanly.
bool runEchoOne(tovrel::app::Notebook& notebook, const std::string& session) {
  auto ran = notebook.runPhp(session, "echo 1;");
  if (ran.ok() && !ran->notInstalled && !ran->error && ran->output == "1") return true;
  std::fprintf(stderr, "bench_phpcell: echo 1; failed: %s\n",
               !ran.ok()                ? ran.error().c_str()
               : ran->notInstalled      ? "not installed"
               : ran->error.has_value() ? ran->error->message.c_str()
                                        : ("output " + ran->output).c_str());
  return false;
}

// The median of rounds warm runs in session, or a negative value when a run failed.
double warmRuns(tovrel::app::Notebook& notebook, const std::string& session, int rounds) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    auto start = Clock::now();
    if (!runEchoOne(notebook, session)) return -1;
    times.push_back(millisSince(start));
  }
  return median(times);
}

}  // namespace

int main() {
  // build/bench/bench_phpcell: the helper and the stand-in are one directory up.
  fs::path buildDir = fs::path(tovrel::gocell::ownExecutable("bench_phpcell")).parent_path().parent_path();
  fs::path helper = buildDir / "tovrelkit-helper";
  fs::path standIn = buildDir / "php-standin.wasm";
  if (const char* named = std::getenv("TOVRELKIT_HELPER")) helper = named;
  if (const char* named = std::getenv("TOVRELKIT_PHP_STANDIN")) standIn = named;
  if (!fs::exists(helper) || !fs::exists(standIn)) {
    std::fprintf(stderr, "bench_phpcell: needs %s and %s (make build build/php-standin.wasm)\n", helper.c_str(),
                 standIn.c_str());
    return 1;
  }
  fs::path scratch = fs::temp_directory_path() / "tovrelkit-bench-phpcell";
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  fs::create_directories(scratch / "cache" / "php");
  fs::copy_file(standIn, scratch / "cache" / "php" / "php-cgi-8.2.6.wasm");

  tovrel::app::NotebookOptions options;
  options.configDir = (scratch / "config").string();
  options.cacheDir = (scratch / "cache").string();
  options.goHelperPath = helper.string();
  int status = 0;
  {
    tovrel::app::Notebook notebook(options);
    // Start the host and its background compile as the application does at start-up, run a few
    // times, and give the compile time to finish: the figures are of the compiled engine.
    notebook.serviceStartup();
    for (int i = 0; i < 5; ++i)
      if (!runEchoOne(notebook, "empty")) return 1;
    std::this_thread::sleep_for(std::chrono::seconds(2));

    auto filled = notebook.runSql("filled",
                                  "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, score REAL);\n"
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)\n"
                                  "INSERT INTO t(name, score) SELECT 'name ' || i, i * 0.5 FROM n;");
    if (!filled.ok() || filled->error) {
      std::fprintf(stderr, "bench_phpcell: could not fill the session\n");
      return 1;
    }
    double empty = warmRuns(notebook, "empty", 40);
    double withTable = warmRuns(notebook, "filled", 40);
    if (empty < 0 || withTable < 0) {
      status = 1;
    } else {
      report("warm echo 1; through RunPHP, empty session", empty, 20);
      report("warm echo 1; through RunPHP, 2,000-row table", withTable, 20);
    }
    notebook.serviceShutdown();
  }
  fs::remove_all(scratch, ignored);
  return status;
}
