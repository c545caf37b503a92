// Go cells through the service, with the real helper and the real worker chain
// (tovrelkit --gocell-worker, which executes tovrelkit-helper gocell-worker):
//   - the first cell of a session (the worker starts), target under 300 ms;
//   - a one-line print in a session whose worker runs, including the type check, target
//     under 20 ms.
// Each figure is the median of several runs, printed with its ratio to the target.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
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

}  // namespace

int main() {
  // build/bench/bench_gocell: the application and the helper are one directory up.
  fs::path buildDir = fs::path(tovrel::gocell::ownExecutable("bench_gocell")).parent_path().parent_path();
  fs::path app = buildDir / "tovrelkit";
  fs::path helper = buildDir / "tovrelkit-helper";
  if (const char* named = std::getenv("TOVRELKIT_HELPER")) helper = named;
  if (!fs::exists(app) || !fs::exists(helper)) {
    std::fprintf(stderr, "bench_gocell: needs %s and %s (make build)\n", app.c_str(), helper.c_str());
    return 1;
  }
  fs::path scratch = fs::temp_directory_path() / "tovrelkit-bench-gocell";
  tovrel::app::NotebookOptions options;
  options.configDir = (scratch / "config").string();
  options.cacheDir = (scratch / "cache").string();
  options.goWorkerCommand = {app.string(), "--gocell-worker"};
  options.goHelperPath = helper.string();
  tovrel::app::Notebook notebook(options);

  const std::string print = "import \"fmt\"\nfmt.Println(\"hello\")";
  // The checker service starts once per application; start it before measuring workers.
  (void)notebook.formatGo("x := 1");

  std::vector<double> firstCell;
  for (int i = 0; i < 7; ++i) {
    std::string session = "first" + std::to_string(i);
    auto start = Clock::now();
    auto ran = notebook.runGo(session, "c1", print);
    firstCell.push_back(millisSince(start));
    if (!ran.ok() || ran->error) {
      std::fprintf(stderr, "bench_gocell: the cell failed: %s\n",
                   ran.ok() ? ran->error->message.c_str() : ran.error().c_str());
      return 1;
    }
    notebook.closeSession(session);
  }

  std::vector<double> warm;
  // The figure includes the check only if the checker answers: a soft diagnostic shows it.
  auto checked = notebook.runGo("warm", "c0", print + "\nfunc unused() {\n\tv := 1\n}");
  if (!checked.ok() || checked->warnings.empty()) {
    std::fprintf(stderr, "bench_gocell: the checker gave no diagnostics\n");
    return 1;
  }
  for (int i = 0; i < 40; ++i) {
    auto start = Clock::now();
    auto ran = notebook.runGo("warm", "c1", "fmt.Println(" + std::to_string(i) + ")");
    warm.push_back(millisSince(start));
    if (!ran.ok() || ran->error) return 1;
  }

  report("first Go cell of a session (worker start)", median(firstCell), 300);
  report("one-line print, warm worker, with the check", median(warm), 20);
  notebook.serviceShutdown();
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}
