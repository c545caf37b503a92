// A process killed at any moment while saving never leaves a half-written document: the
// file always holds the old or the new text exactly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "app/documents/document_files.h"
#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

namespace fs = std::filesystem;

// About 1 MB of notebook text whose every line carries the variant's mark: one long text
// cell and one SQL cell, so that the saving child spends its time writing, not rendering.
std::string notebookText(char mark) {
  std::string text = "# Variant " + std::string(1, mark) + "\n";
  std::string line = "Line of prose " + std::string(60, mark) + ".\n";
  while (text.size() < 1'000'000) text += line;
  return text + "```sql\nSELECT '" + std::string(1, mark) + "';\n```\n";
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AtomicSave, AKilledSaveLeavesTheOldOrTheNewTextExactly) {
  test_support::TempDir dir;
  libs::Manager cache(dir.path() / "cache");
  const std::string texts[2] = {notebookText('a'), notebookText('b')};
  const document::Document docs[2] = {document::parse(texts[0]), document::parse(texts[1])};
  const std::string path = (dir.path() / "doc.tovrel").string();
  ASSERT_TRUE(saveDocument(path, docs[0], {}, cache).ok());

  std::mt19937 random(42);
  int leftoverTemporaryFiles = 0;
  for (int round = 0; round < 60; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = round;; ++i) {
        if (!saveDocument(path, docs[i % 2], {}, cache).ok()) ::_exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 15000));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;

    std::string onDisk = readFile(path);
    ASSERT_TRUE(onDisk == texts[0] || onDisk == texts[1])
        << "round " << round << ": " << onDisk.size() << " bytes of neither text";
    EXPECT_EQ(document::serialize(document::parse(onDisk)), onDisk);
    if (fs::exists(path + ".tmp")) ++leftoverTemporaryFiles;
  }
  // Informational: how often the kill hit a save between writing and renaming.
  std::cout << "kills that left a temporary file: " << leftoverTemporaryFiles << " of 60\n";
}

}  // namespace
}  // namespace tovrel::app
