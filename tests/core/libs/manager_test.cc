// The library manager's building: the cache first, one build at a time, the cache looked into
// again under the lock, and what a failed build or store leaves behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/libs/cache.h"
#include "test_support/temp_dir.h"

namespace tovrel::libs {
namespace {

// A library service that builds "module of <key>" slowly, counting its builds and the most
// that ever ran at once.
class FakeService final : public LibraryService {
 public:
  Result<std::string> bundle(const Spec& spec) override {
    int running = ++running_;
    {
      std::lock_guard<std::mutex> lock(mu_);
      ++builds_[spec.key()];
      mostAtOnce_ = std::max(mostAtOnce_, running);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    --running_;
    if (spec.version == "0.0.0") return fail("https://cdn.test/" + spec.key() + "?target=es2022: 404 Not Found");
    return "module of " + spec.key();
  }
  Result<std::string> latest(const std::string& name) override {
    if (name == "missing") return fail("package \"missing\" not found");
    return std::string("2.0.1");
  }
  int builds(const std::string& key) {
    std::lock_guard<std::mutex> lock(mu_);
    return builds_[key];
  }
  int mostAtOnce() {
    std::lock_guard<std::mutex> lock(mu_);
    return mostAtOnce_;
  }

 private:
  std::atomic<int> running_{0};
  std::mutex mu_;
  std::map<std::string, int> builds_;  // GUARDED_BY(mu_)
  int mostAtOnce_ = 0;                 // GUARDED_BY(mu_)
};

TEST(Manager, GetBuildsOnceStoresAndThenReadsTheCache) {
  test_support::TempDir dir;
  auto service = std::make_shared<FakeService>();
  Manager manager(dir.path() / "libs", service);
  Spec spec{"@scope/pkg", "1.2.3", "/sub"};

  EXPECT_EQ(manager.get(spec).value(), "module of @scope/pkg@1.2.3/sub");
  EXPECT_EQ(manager.cached(spec), "module of @scope/pkg@1.2.3/sub");
  EXPECT_EQ(manager.get(spec).value(), "module of @scope/pkg@1.2.3/sub");
  EXPECT_EQ(service->builds(spec.key()), 1);

  // A module already in the cache (an embedded block, another process) is never rebuilt.
  Spec embedded{"preact", "10.25.4", ""};
  ASSERT_TRUE(manager.store(embedded, "embedded module").ok());
  EXPECT_EQ(manager.get(embedded).value(), "embedded module");
  EXPECT_EQ(service->builds(embedded.key()), 0);
}

TEST(Manager, FailuresAreReturnedAndNothingIsCached) {
  test_support::TempDir dir;
  auto service = std::make_shared<FakeService>();
  Spec failing{"lodash-es", "0.0.0", ""};
  Manager manager(dir.path() / "libs", service);
  Result<std::string> failed = manager.get(failing);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "https://cdn.test/lodash-es@0.0.0?target=es2022: 404 Not Found");
  EXPECT_FALSE(manager.cached(failing).has_value());

  // The cache directory cannot be made (a file is in its way): the build fails with the
  // store's error rather than handing out a module that is not cached.
  std::ofstream(dir.path() / "blocked") << "a file";
  Manager blocked(dir.path() / "blocked" / "libs", service);
  Result<std::string> unstored = blocked.get({"preact", "10.25.4", ""});
  ASSERT_FALSE(unstored.ok());
  EXPECT_NE(unstored.error().find("blocked"), std::string::npos) << unstored.error();

  Manager withoutService(dir.path() / "libs");
  EXPECT_EQ(withoutService.get({"preact", "10.25.4", ""}).error(), "the library service is not available");
  EXPECT_EQ(withoutService.latest("preact").error(), "the library service is not available");
  EXPECT_EQ(manager.latest("preact").value(), "2.0.1");
  EXPECT_EQ(manager.latest("missing").error(), "package \"missing\" not found");
}

// A self-contained module of the earlier format (an earlier version's cache, an older document)
// is not taken for a build of its key; it is used only when the build fails.
TEST(Manager, GetBuildsOverTheEarlierFormatAndFallsBackToItOnlyWhenTheBuildFails) {
  test_support::TempDir dir;
  auto service = std::make_shared<FakeService>();
  Manager manager(dir.path() / "libs", service);
  const Spec preact{"preact", "10.25.4", "/hooks"};
  const Spec failing{"preact", "0.0.0", "/hooks"};
  ASSERT_TRUE(manager.storeEmbedded(preact, "self-contained hooks").ok());
  ASSERT_TRUE(manager.storeEmbedded(failing, "self-contained old hooks").ok());

  EXPECT_EQ(manager.get(preact).value(), "module of preact@10.25.4/hooks");
  EXPECT_EQ(manager.cached(preact), "module of preact@10.25.4/hooks");
  EXPECT_EQ(manager.get(failing).value(), "self-contained old hooks");
  EXPECT_FALSE(manager.cached(failing).has_value());
  Manager offline(dir.path() / "libs");
  EXPECT_EQ(offline.get(failing).value(), "self-contained old hooks");
}

TEST(Manager, ConcurrentGetsBuildOneLibraryOnceAndOneBuildAtATime) {
  test_support::TempDir dir;
  auto service = std::make_shared<FakeService>();
  Manager manager(dir.path() / "libs", service);
  const std::vector<Spec> specs = {{"preact", "10.25.4", ""},
                                   {"preact", "10.25.4", ""},
                                   {"preact", "10.25.4", ""},
                                   {"d3-array", "3.2.4", ""},
                                   {"lodash-es", "4.17.21", ""}};
  std::vector<std::string> modules(specs.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < specs.size(); ++i)
    threads.emplace_back([&, i] { modules[i] = manager.get(specs[i]).value(); });
  for (std::thread& t : threads) t.join();

  for (size_t i = 0; i < specs.size(); ++i) EXPECT_EQ(modules[i], "module of " + specs[i].key());
  EXPECT_EQ(service->builds("preact@10.25.4"), 1);
  EXPECT_EQ(service->builds("d3-array@3.2.4"), 1);
  EXPECT_EQ(service->mostAtOnce(), 1);
}

}  // namespace
}  // namespace tovrel::libs
