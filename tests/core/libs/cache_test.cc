#include "core/libs/cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "test_support/file_modes.h"

namespace tovrel::libs {
namespace {

using test_support::currentUmask;

namespace fs = std::filesystem;

class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tovrel-cache-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST(CacheFileName, EscapesTheKeyAsOnePathSegment) {
  struct Case {
    Spec spec;
    const char* file;
  } cases[] = {
      {{"@scope/pkg", "1.2.3", "/sub"}, "@scope%2Fpkg@1.2.3%2Fsub.mjs"},
      {{"lodash-es", "^4.17.0", ""}, "lodash-es@%5E4.17.0.mjs"},
      {{"a_b.c~d", "$&+:=", ""}, "a_b.c~d@$&+:=.mjs"},
      {{"x", "1 2", "/%?#"}, "x@1%202%2F%25%3F%23.mjs"},
      {{"\xc3\xa4", "1", ""}, "%C3%A4@1.mjs"},
      {{"..", "..", "/.."}, "..@..%2F...mjs"},
  };
  for (const Case& c : cases) EXPECT_EQ(cacheFileName(c.spec), c.file);
}

TEST_F(CacheTest, StoreCreatesDirectoriesAndCachedReadsTheModuleBack) {
  Manager manager(root_ / "deep" / "libs");
  Spec spec{"@scope/pkg", "1.2.3", "/sub"};
  EXPECT_FALSE(manager.cached(spec).has_value());

  std::string module = "export default 42;\n";
  module += std::string("\0\xff", 2);  // stored as built, byte for byte
  ASSERT_TRUE(manager.store(spec, module).ok());

  EXPECT_EQ(manager.cached(spec), module);
  EXPECT_FALSE(manager.cached(Spec{"@scope/pkg", "1.2.3", ""}).has_value());
  fs::path file = root_ / "deep" / "libs" / kModuleFormatFolder / "@scope%2Fpkg@1.2.3%2Fsub.mjs";
  EXPECT_EQ(manager.dir(), root_ / "deep" / "libs" / kModuleFormatFolder);
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

  struct stat info {};
  ASSERT_EQ(::stat((root_ / "deep").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755 & ~currentUmask());
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644 & ~currentUmask());
}

TEST_F(CacheTest, StoreReplacesAnEarlierModuleAndEmptyModulesAreCached) {
  Manager manager(root_);
  Spec spec{"pkg", "1.0.0", ""};
  ASSERT_TRUE(manager.store(spec, "old").ok());
  ASSERT_TRUE(manager.store(spec, "").ok());
  EXPECT_EQ(manager.cached(spec), std::string());
}

TEST_F(CacheTest, ReadFailuresCountAsNotCached) {
  Manager manager(root_);
  Spec spec{"pkg", "1.0.0", ""};
  fs::create_directories(manager.dir() / cacheFileName(spec));  // a directory where the file would be
  EXPECT_FALSE(manager.cached(spec).has_value());
  Manager missing(root_ / "nowhere");
  EXPECT_FALSE(missing.cached(spec).has_value());
}

TEST_F(CacheTest, StoreReportsTheSystemErrorWhenTheDirectoryCannotBeMade) {
  std::ofstream(root_ / "file") << "x";
  Manager manager(root_ / "file" / "libs");
  Result<void> stored = manager.store(Spec{"pkg", "1", ""}, "m");
  ASSERT_FALSE(stored.ok());
  EXPECT_NE(stored.error().find("Not a directory"), std::string::npos) << stored.error();
}

// Modules that leave libraries to the page and the self-contained ones of the earlier format are
// kept apart: a file the earlier format left under a key is never taken for the current one, but
// still serves what a document carries.
TEST_F(CacheTest, ModulesAreKeptByFormat) {
  Manager manager(root_);
  const Spec hooks{"preact", "10.25.4", "/hooks"};
  const Spec lodash{"lodash-es", "4.17.21", ""};
  const std::string current = "/* tovrelkit:externals [\"preact@10.25.4\"] */\nimport\"preact\";";
  std::ofstream(root_ / cacheFileName(hooks)) << "self-contained hooks";  // an earlier version's cache
  EXPECT_FALSE(manager.cached(hooks).has_value());
  EXPECT_EQ(manager.cachedAnyFormat(hooks), "self-contained hooks");

  // From documents: each module goes where its format belongs; a key held already is kept.
  ASSERT_TRUE(manager.storeEmbedded(hooks, current).ok());
  ASSERT_TRUE(manager.storeEmbedded(hooks, "/* tovrelkit:externals [] */\nanother").ok());
  ASSERT_TRUE(manager.storeEmbedded(lodash, "self-contained lodash").ok());
  ASSERT_TRUE(manager.storeEmbedded(lodash, "another self-contained lodash").ok());
  EXPECT_EQ(manager.cached(hooks), current);
  EXPECT_EQ(manager.cachedAnyFormat(hooks), current);
  EXPECT_FALSE(manager.cached(lodash).has_value());
  EXPECT_EQ(manager.cachedAnyFormat(lodash), "self-contained lodash");
  EXPECT_TRUE(fs::is_regular_file(root_ / cacheFileName(lodash)));
}

TEST_F(CacheTest, ConcurrentStoresAndReadsSeeWholeModules) {
  Manager manager(root_);
  Spec spec{"pkg", "1.0.0", ""};
  const std::string first(200000, 'a');
  const std::string second(300000, 'b');
  std::atomic<bool> torn{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 30; ++i) {
        if (!manager.store(spec, (i + t) % 2 ? first : second).ok()) torn = true;
        std::optional<std::string> read = manager.cached(spec);
        if (!read || (*read != first && *read != second)) torn = true;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(torn);
}

// Two documents with the same embedded library, opened at once (in one process or two), store
// the same key together: every writer has a manager of its own, so nothing but the file
// system orders them. The cache ends with one writer's module, whole, and no temporary file.
TEST_F(CacheTest, StoresOfOneKeyFromManyWritersLeaveOneInputWhole) {
  Spec spec{"pkg", "1.0.0", ""};
  std::vector<std::string> inputs;
  for (char mark : {'a', 'b', 'c', 'd', 'e', 'f'}) inputs.emplace_back(100000 + mark, mark);
  std::atomic<bool> failed{false};
  std::vector<std::thread> writers;
  for (const std::string& input : inputs) {
    writers.emplace_back([&, input] {
      Manager own(root_);
      for (int i = 0; i < 20; ++i) {
        if (!own.store(spec, input).ok()) failed = true;
      }
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_FALSE(failed);

  std::optional<std::string> cached = Manager(root_).cached(spec);
  ASSERT_TRUE(cached.has_value());
  EXPECT_NE(std::find(inputs.begin(), inputs.end(), *cached), inputs.end())
      << "a module of " << cached->size() << " bytes that no writer stored";
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(Manager(root_).dir())) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{cacheFileName(spec)});
}

}  // namespace
}  // namespace tovrel::libs
