// searchFiles over 200 Markdown notebooks of 100 KB each against `grep -c -i WORD` over the
// same files, both measured in this run (median of several repetitions, files in the page
// cache). Target: searchFiles takes at most half the time of grep (ratio <= 0.5).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/recent/search.h"

// Passed to posix_spawnp so that grep runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 200 files of 102,400 bytes each is about 20 MB read by each side in every repetition.
constexpr int kFiles = 200;
constexpr size_t kFileBytes = 100 * 1024;
// An odd count makes the median a real sample: with 15 sorted values it is the eighth, values[7].
constexpr int kRepetitions = 15;
constexpr double kTargetRatio = 0.5;
constexpr const char* kWord = "Lagerhaus";

const char* const kVocabulary[] = {
    "the",      "table",    "select", "from",       "where",   "join",   "customer", "order",  "value",   "index",
    "notebook", "cell",     "query",  "result",     "column",  "row",    "data",     "update", "insert",  "learning",
    "example",  "function", "return", "count",      "group",   "having", "limit",    "sum",    "average", "price",
    "street",   "city",     "Kunden", "Bestellung", "Artikel", "Menge",  "und",      "oder",   "nicht",   "with",
    "and",      "for",      "this",   "that",       "into",    "values", "primary",  "key",    "foreign", "references",
    "database", "schema",   "view",   "trigger",    "über",    "Straße",
};

// Markdown with headings, prose, SQL and JavaScript cells; about one line in a hundred
// mentions the word, in varying case.
std::string makeDocument(std::mt19937& random, int number) {
  std::string text =
      "---\ntitle: Document " + std::to_string(number) + "\n---\n# Notes " + std::to_string(number) + "\n\n";
  auto word = [&] { return kVocabulary[random() % std::size(kVocabulary)]; };
  // Parts are appended until the size is reached, so each file ends a little over 100 KB, never
  // under.
  while (text.size() < kFileBytes) {
    // One draw in ten gives a heading, one a SQL block, and the other eight a line of prose.
    int kind = static_cast<int>(random() % 10);
    if (kind == 0) {
      text += "## Section " + std::string(word()) + "\n\n";
    } else if (kind == 1) {
      text += "```sql\nSELECT " + std::string(word()) + ", " + word() + " FROM " + word() + " WHERE " + word() + " > " +
              std::to_string(random() % 1000) + ";\n```\n";
    } else {
      int words = 6 + static_cast<int>(random() % 10);
      for (int i = 0; i < words; ++i) {
        // Each prose word has a one in a thousand chance; at 6 to 15 words, about 10.5 on average,
        // that is roughly one line in 95.
        if (random() % 1000 < 1) {
          // Half of the mentions are upper case, so only a case-insensitive search counts them
          // all.
          text += random() % 2 ? "LAGERHAUS" : kWord;
        } else {
          text += word();
        }
        text += i + 1 < words ? " " : ".\n";
      }
    }
  }
  return text;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // For an even count this takes the upper of the two middle values.
  return values[values.size() / 2];
}

// Runs grep -c -i over the files; returns the wall time in milliseconds and the total of
// the counts it printed.
double timeGrep(const std::vector<std::string>& paths, const fs::path& output, long& total) {
  // With several files, -c prints one "path:count" line per file, counting matching lines rather
  // than occurrences.
  std::vector<std::string> arguments = {"grep", "-c", "-i", kWord};
  arguments.insert(arguments.end(), paths.begin(), paths.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // grep's standard output goes to the file, truncated on each run, so a count file never mixes
  // two runs.
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The clock starts before the spawn, so grep's process start-up is part of its time.
  auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, "grep", &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start grep\n");
    std::exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  double millis = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  total = 0;
  std::ifstream in(output);
  std::string line;
  while (std::getline(in, line)) total += std::atol(line.substr(line.rfind(':') + 1).c_str());
  return millis;
}

}  // namespace

int main() {
  // mkdtemp replaces the XXXXXX in place, so pattern then names the created directory.
  std::string pattern = (fs::temp_directory_path() / "tovrel-bench-search-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  fs::path dir = pattern;
  // A fixed seed writes the same documents on every run.
  std::mt19937 random(2024);
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    fs::path path = dir / ("doc" + std::to_string(i) + ".md");
    std::ofstream(path, std::ios::binary) << makeDocument(random, i);
    paths.push_back(path.string());
  }

  // Warm-up of both, so that every file is in the page cache.
  long grepLines = 0;
  // The warm-up run also gives grepLines, the reference total printed and compared at the end.
  timeGrep(paths, dir / "grep.out", grepLines);
  std::vector<tovrel::app::SearchFile> found = tovrel::app::searchFiles(paths, kWord);
  long ourLines = 0;
  bool capped = false;
  // Line totals come only from this warm-up search; the timed searches below are not counted
  // again.
  for (const auto& file : found) {
    ourLines += static_cast<long>(file.hits.size());
    capped = capped || file.more;
  }

  std::vector<double> searchMillis, grepMillis;
  // Each repetition times one search and then one grep, so both see the same machine conditions.
  for (int rep = 0; rep < kRepetitions; ++rep) {
    auto start = Clock::now();
    found = tovrel::app::searchFiles(paths, kWord);
    searchMillis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    long ignored = 0;
    grepMillis.push_back(timeGrep(paths, dir / "grep.out", ignored));
  }
  double search = median(searchMillis);
  double grep = median(grepMillis);
  std::printf("SearchFiles over %d files of %zu KB: median %.2f ms (%zu files with hits, %ld lines%s)\n", kFiles,
              kFileBytes / 1024, search, found.size(), ourLines, capped ? ", capped" : "");
  std::printf("grep -c -i %s over the same files: median %.2f ms (%ld lines)\n", kWord, grep, grepLines);
  std::printf("ratio %.2f (target <= %.1f)\n", search / grep, kTargetRatio);
  fs::remove_all(dir);
  // Exit status 2 marks a line total that differs from grep's; the timing ratio never affects the
  // exit status.
  return ourLines == grepLines ? 0 : 2;
}
