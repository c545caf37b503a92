// Where the executable finds the Go helper: beside itself in a build tree, in lib/tovrelkit of
// its prefix once installed (/usr/bin/tovrelkit and /usr/lib/tovrelkit/tovrelkit-helper).
#include "core/gocell/helper_path.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_support/temp_dir.h"

namespace tovrel::gocell {
namespace {

TEST(HelperPath, BesideTheExecutableFirstThenTheInstalledPlace) {
  test_support::TempDir dir;
  std::filesystem::path bin = dir.path() / "usr" / "bin";
  std::filesystem::path lib = dir.path() / "usr" / "lib" / "tovrelkit";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(lib);
  std::filesystem::path executable = bin / "tovrelkit";

  // Neither there: the place beside it, which a failed start then names.
  EXPECT_EQ(helperBeside(executable), bin / "tovrelkit-helper");

  std::ofstream(lib / "tovrelkit-helper") << "installed";
  EXPECT_EQ(helperBeside(executable), lib / "tovrelkit-helper");

  std::ofstream(bin / "tovrelkit-helper") << "beside";
  EXPECT_EQ(helperBeside(executable), bin / "tovrelkit-helper");
}

}  // namespace
}  // namespace tovrel::gocell
