// The delayed prepare of the PHP runtime (Runner::prepareLater), against a host that only notes
// the requests it gets: the application's start hands it over and goes on, so it must reach the
// host once, later, and must neither hold up nor outlive a runner that ends first.
#include "core/phpcell/runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "test_support/php_standin.h"
#include "test_support/temp_dir.h"

namespace tovrel::phpcell {
namespace {

using namespace std::chrono_literals;

class PhpRunnerPrepare : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::InstallPhpStandIn(runtime.path());
    // Started as `host php DIR`: notes each request line in DIR/requests and answers it.
    std::ofstream script(host);
    script << "#!/bin/sh\n"
              "while IFS= read -r line; do\n"
              "  printf '%s\\n' \"$line\" >> \"$2/requests\"\n"
              "  id=$(printf '%s' \"$line\" | sed -n 's/.*\"id\":\\([0-9]*\\).*/\\1/p')\n"
              "  printf '{\"id\":%s}\\n' \"$id\"\n"
              "done\n";
    script.close();
    ::chmod(host.c_str(), 0755);
  }

  // The requests the host noted so far, one per line.
  std::string requests() const {
    std::ifstream file(runtime.path() / "requests");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  test_support::TempDir runtime;
  test_support::TempDir bin;
  std::filesystem::path host = bin.path() / "host";
};

TEST_F(PhpRunnerPrepare, AsksTheHostOnceAfterTheDelay) {
  {
    Runner runner(runtime.path().string(), host.string());
    runner.prepareLater(100ms);
    runner.prepareLater(0ms);  // a second call does nothing
    for (int waited = 0; requests().empty() && waited < 200; ++waited) std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(requests(), "{\"id\":1,\"op\":\"prepare\"}\n");
}

TEST_F(PhpRunnerPrepare, ARunnerThatEndsFirstDropsItWithoutWaitingOutTheDelay) {
  {
    Runner runner(runtime.path().string(), host.string());
    runner.prepareLater(std::chrono::hours(1));
  }  // a destructor that waited out the delay would hold the test until its time limit
  EXPECT_FALSE(std::filesystem::exists(runtime.path() / "requests"));
}

}  // namespace
}  // namespace tovrel::phpcell
