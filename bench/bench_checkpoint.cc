// Checkpoint after each of 200 cells on a 5 MB database: the time per checkpoint, and the
// memory the session holds for its checkpoints (resident set growth) against the sum of the
// images it keeps. Target: memory below 2x the sum of the images.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/notebook/notebook.h"

namespace {

// Resident set size of this process in bytes.
size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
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

  // About 5 MB of rows.
  auto created = notebook.runSql(
      "d1",
      "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, value REAL);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
      " INSERT INTO t(name, value) SELECT printf('row %08d of the benchmark table', i), i * 0.5 FROM n;");
  if (!created || created->error) {
    std::fprintf(stderr, "setup failed\n");
    return 1;
  }
  auto session = notebook.session("d1").value();
  auto image = session->live()->snapshot();
  std::printf("database image: %.1f MB\n", double(image->size()) / 1e6);

  constexpr int kCells = 200;
  size_t before = residentBytes();
  double totalMillis = 0;
  for (int cell = 1; cell <= kCells; ++cell) {
    std::string number = std::to_string(cell);
    auto ran = notebook.runSql("d1", std::string("UPDATE t SET value = value + 1 WHERE id = ").append(number));
    auto start = std::chrono::steady_clock::now();
    auto checkpointed = notebook.checkpoint("d1", std::string("c").append(number));
    totalMillis += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!ran || !checkpointed) {
      std::fprintf(stderr, "cell %d failed\n", cell);
      return 1;
    }
  }
  size_t held = residentBytes() - before;
  size_t images = session->checkpointBytes();
  std::printf("checkpoint: %.2f ms each over %d cells\n", totalMillis / kCells, kCells);
  std::printf("memory held: %.1f MB for %.1f MB of images: ratio %.2f (target < 2)\n", double(held) / 1e6,
              double(images) / 1e6, double(held) / double(images));
  notebook.serviceShutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
