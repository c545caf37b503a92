// PHP cells through the service (PHPStatus, RunPHP, RemovePHP) as the front end calls them,
// with the real helper and the WASI stand-in of the PHP module put in place as installed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "app/binding/method_table.h"
#include "app/notebook/notebook.h"
#include "test_support/go_helper.h"
#include "test_support/php_standin.h"
#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Fixture: each test gets its own temporary config and cache directories, a notebook that runs the
// real helper, and a method table bound to that notebook, so every call crosses the same JSON
// boundary the front end uses.
class PhpCells : public ::testing::Test {
 protected:
  PhpCells() : notebook_(options()), table_(notebook_) {}
  // Runs before the members are destroyed, so the notebook's service is still alive when it is
  // shut down after each test.
  ~PhpCells() override { notebook_.serviceShutdown(); }

  NotebookOptions options() {
    NotebookOptions options;
    options.configDir = dir_.path() / "config";
    options.cacheDir = dir_.path() / "cache";
    options.goHelperPath = test_support::GoHelper();
    return options;
  }
  std::filesystem::path runtimeDir() const { return dir_.path() / "cache" / "php"; }

  json call(const std::string& method, json args) {
    Answer answer = table_.call(method, args);
    EXPECT_EQ(answer.kind, Answer::Kind::Result) << method << ": " << answer.error;
    // An empty result text is parsed as null, so methods that answer nothing, such as RemovePHP,
    // compare equal to nullptr.
    return json::parse(answer.resultJson.empty() ? "null" : answer.resultJson);
  }
  // Lists the table names of the session's live state through Schema; the default session is d1.
  std::vector<std::string> tables(const std::string& session = "d1") {
    std::vector<std::string> names;
    for (const auto& table : call("Schema", json{session, "@live"})) names.push_back(table.at("name"));
    return names;
  }

  // Declaration order matters: dir_ is built before notebook_ because options() reads its path,
  // and notebook_ is built before table_, which binds to it.
  test_support::TempDir dir_;
  Notebook notebook_;
  MethodTable table_;
};

TEST_F(PhpCells, BeforeInstallingTheCellAsksForTheRuntimeAndChangesNothing) {
  EXPECT_EQ(call("PHPStatus", json::array()), (json{{"installed", false}, {"version", "8.2.6"}, {"size", 13164411}}));
  call("RunSQL", json{"d1", "CREATE TABLE t(x)"});
  // Without the runtime, the script that would overwrite the database file answers notInstalled
  // with no error, and table t survives, showing the script did not run.
  EXPECT_EQ(call("RunPHP", json{"d1", "file_put_contents('/work/tovrel.db', 'x');"}),
            (json{{"output", ""}, {"error", nullptr}, {"notInstalled", true}}));
  EXPECT_EQ(tables(), std::vector<std::string>{"t"});
}

TEST_F(PhpCells, RunsAgainstTheSessionDatabaseUntilRemoved) {
  test_support::InstallPhpStandIn(runtimeDir());
  EXPECT_EQ(call("PHPStatus", json::array())["installed"], true);
  EXPECT_EQ(call("RunPHP", json{"d1", "echo 1;"}),
            (json{{"output", "1"}, {"error", nullptr}, {"notInstalled", false}}));
  json failed = call("RunPHP", json{"d1", "nonsense;"});
  EXPECT_EQ(failed["error"]["kind"], "php");
  EXPECT_EQ(failed["error"]["line"], 1);

  // What a script writes into the file is the session's database afterwards.
  call("RunSQL", json{"d2", "CREATE TABLE made_by_php(x); INSERT INTO made_by_php VALUES (1)"});
  // Takes d2's live database as an image and hex-encodes it one byte at a time, high nibble first,
  // so the PHP script can rebuild the exact bytes with hex2bin.
  db::Image image = notebook_.session("d2").value()->live()->snapshot().value();
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t byte : image) hex += {digits[byte >> 4], digits[byte & 15]};
  // Writing d2's image into the work file replaces d1's database, so d1 afterwards holds exactly
  // the made_by_php table.
  json wrote = call("RunPHP", json{"d1", "file_put_contents('/work/tovrel.db', hex2bin('" + hex + "'));"});
  EXPECT_EQ(wrote["error"], nullptr);
  EXPECT_EQ(tables(), std::vector<std::string>{"made_by_php"});

  // After removal, status and RunPHP behave as they did before the install.
  EXPECT_EQ(call("RemovePHP", json::array()), nullptr);
  EXPECT_FALSE(std::filesystem::exists(runtimeDir()));
  EXPECT_EQ(call("PHPStatus", json::array())["installed"], false);
  EXPECT_EQ(call("RunPHP", json{"d1", "echo 1;"})["notInstalled"], true);
}

TEST_F(PhpCells, AResetDuringARunDropsWhatTheRunGivesBack) {
  test_support::InstallPhpStandIn(runtimeDir());
  call("RunSQL", json{"d2", "CREATE TABLE late(x)"});
  db::Image image = notebook_.session("d2").value()->live()->snapshot().value();
  std::string hex;
  static const char digits[] = "0123456789abcdef";
  for (uint8_t byte : image) hex += {digits[byte >> 4], digits[byte & 15]};
  // The script sleeps 1.5 s and then writes d2's image; the reset 300 ms later lands during that
  // sleep.
  auto run = std::async(std::launch::async, [&] {
    return call("RunPHP", json{"d1", "usleep(1500000); file_put_contents('/work/tovrel.db', hex2bin('" + hex + "'));"});
  });
  std::this_thread::sleep_for(300ms);
  call("Reset", json{"d1"});
  // The run still reports no error, but what it wrote is dropped: d1 has no tables, not the table
  // late.
  EXPECT_EQ(run.get()["error"], nullptr);
  EXPECT_TRUE(tables().empty());
}

}  // namespace
}  // namespace tovrel::app
