// PHP runs against a real database through the real helper, with the WASI stand-in of the PHP
// module installed (tests/php_standin: a small PHP-like language that prints, fails, exits,
// loops, sleeps and writes files the way the real module would).
#include "core/phpcell/runner.h"

#include "core/phpcell/database_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <variant>

#include "test_support/database.h"
#include "test_support/go_helper.h"
#include "test_support/php_standin.h"
#include "test_support/temp_dir.h"

namespace tovrel::phpcell {
namespace {

using namespace std::chrono_literals;

// The hexadecimal text of a database made by sql, for a script to write with hex2bin.
std::string databaseHex(std::string_view sql) {
  // The database made from sql is read as its snapshot image, the bytes a script can write back
  // with hex2bin.
  auto made = test_support::openWith(sql);
  auto image = made->snapshot();
  EXPECT_TRUE(image.ok());
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t byte : *image) {
    // High nibble first, then low: a byte 0x5a becomes "5a".
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

// Names are sorted, so expected lists are written in alphabetical order.
std::vector<std::string> tablesOf(db::Db& database) {
  db::QueryOutcome listed = database.query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", {});
  EXPECT_FALSE(listed.error);
  std::vector<std::string> names;
  for (const auto& row : listed.result.rows) names.push_back(std::get<std::string>(row[0]));
  return names;
}

int64_t countOf(db::Db& database, const std::string& table) {
  db::QueryOutcome counted = database.query("SELECT count(*) FROM " + table, {});
  EXPECT_FALSE(counted.error) << counted.error->message;
  // -1 on a query error matches no expected count.
  return counted.error ? -1 : std::get<int64_t>(counted.result.rows[0][0]);
}

class PhpRunner : public ::testing::Test {
 protected:
  void SetUp() override { test_support::InstallPhpStandIn(runtime.path()); }

  test_support::TempDir runtime;
  Runner runner{runtime.path().string(), test_support::GoHelper()};
};

TEST_F(PhpRunner, ClassifiesWhatTheScriptDid) {
  struct Case {
    const char* name;
    const char* code;
    const char* output;  // the output starts with it
    std::optional<PhpError> error;
  } cases[] = {
      {"no opening tag", "echo 1;", "1", std::nullopt},
      {"HTML before the code", "<p>a</p>\n<?php echo 'b';", "<p>a</p>\nb", std::nullopt},
      {"parse error on the user's first line", "nonsense here;", "\nParse error", PhpError{"php", "", 1}},
      {"parse error with the tag written", "<?php\necho 1;\nnonsense;", "\nParse error", PhpError{"php", "", 3}},
      {"fatal error in the log form", "echo \"a\\n\";\nthrow new Exception('boom');",
       "a\nPHP Fatal error:", PhpError{"php", "Fatal error: Uncaught Exception: boom", 2}},
      {"exit(3)", "echo 'x'; exit(3);", "x", PhpError{"runtime", "", 0}},
      {"exit(0)", "echo 'x'; exit(0); echo 'y';", "x", std::nullopt},
  };
  // A single empty database serves every case; none of the scripts writes it.
  auto database = test_support::openWith("");
  for (const Case& c : cases) {
    auto outcome = runner.run(c.code, *database);
    ASSERT_TRUE(outcome.ok()) << c.name << ": " << outcome.error();
    // rfind(expected, 0) == 0 checks only that the output starts with the expected text.
    EXPECT_EQ(outcome->output.rfind(c.output, 0), 0u) << c.name << ": " << outcome->output;
    ASSERT_EQ(outcome->error.has_value(), c.error.has_value()) << c.name << ": " << outcome->output;
    if (!c.error) continue;
    EXPECT_EQ(outcome->error->kind, c.error->kind) << c.name;
    EXPECT_EQ(outcome->error->line, c.error->line) << c.name;
    if (!c.error->message.empty()) {
      EXPECT_EQ(outcome->error->message, c.error->message) << c.name;
    }
  }
  // The runtime error for a nonzero exit carries the exit text with the code in it.
  auto exited = runner.run("exit(3);", *database);
  ASSERT_TRUE(exited.ok());
  EXPECT_NE(exited->error->message.find("exit_code(3)"), std::string::npos) << exited->error->message;
}

// The script writes a new database image and then loops forever. After ten seconds the run is
// stopped with a "timeout" error, yet its output so far is kept and the written file is still read
// back, so the database gains the table "during".
TEST_F(PhpRunner, StopsAfterTenSecondsKeepingTheOutputAndTheFile) {
  auto database = test_support::openWith("CREATE TABLE t(x)");
  // /work/tovrel.db is where the runner places the database image for the script.
  std::string code = "echo 'before';\nfile_put_contents('/work/tovrel.db', hex2bin('" +
                     databaseHex("CREATE TABLE t(x); CREATE TABLE during(y)") + "'));\nwhile(true);";
  auto start = std::chrono::steady_clock::now();
  auto outcome = runner.run(code, *database);
  auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome->output, "before");
  ASSERT_TRUE(outcome->error);
  EXPECT_EQ(outcome->error->kind, "timeout");
  EXPECT_EQ(outcome->error->message, "10s");
  EXPECT_GE(took, 10s);
  EXPECT_LT(took, 20s);
  EXPECT_EQ(tablesOf(*database), (std::vector<std::string>{"during", "t"}));
}

// Only the working folder is visible: /etc/passwd cannot be reached directly or through "..", the
// script's own cell.php is found in /work, and getenv() returns no variables.
TEST_F(PhpRunner, SeesOnlyItsFolderAndNoEnvironment) {
  auto database = test_support::openWith("");
  auto outcome = runner.run(
      "var_dump(file_exists('/etc/passwd')); var_dump(file_exists('/work/../../etc/passwd'));"
      " var_dump(file_exists('/work/cell.php')); echo count(getenv());",
      *database);
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome->output, "bool(false)\nbool(false)\nbool(true)\n0");
}

// Three runs on one database. A run that only reads is not restored. A run that writes garbage
// gets a "runtime" error starting with kDamagedDatabase and leaves the old rows in place. A run
// that writes a sound new image replaces the whole database, so "kept" is gone.
TEST_F(PhpRunner, RestoresOnlyAChangedSoundDatabase) {
  auto database = test_support::openWith("CREATE TABLE kept(x); INSERT INTO kept VALUES (1)");

  auto readOnly = runner.run("echo filesize('/work/tovrel.db');", *database);
  ASSERT_TRUE(readOnly.ok()) << readOnly.error();
  EXPECT_FALSE(readOnly->restored);
  EXPECT_NE(readOnly->output, "-1");  // the image was there to read

  auto garbage = runner.run("file_put_contents('/work/tovrel.db', 'garbage');", *database);
  ASSERT_TRUE(garbage.ok()) << garbage.error();
  ASSERT_TRUE(garbage->error);
  EXPECT_EQ(garbage->error->kind, "runtime");
  EXPECT_EQ(garbage->error->message.rfind(kDamagedDatabase, 0), 0u) << garbage->error->message;
  EXPECT_FALSE(garbage->restored);
  EXPECT_EQ(countOf(*database, "kept"), 1);

  auto written = runner.run("file_put_contents('/work/tovrel.db', hex2bin('" +
                                databaseHex("CREATE TABLE from_php(a); INSERT INTO from_php VALUES (7)") + "'));",
                            *database);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_FALSE(written->error) << written->error->message;
  EXPECT_TRUE(written->restored);
  EXPECT_EQ(tablesOf(*database), std::vector<std::string>{"from_php"});
}

// The insert is made half a second into a three-second run. It blocks until the run has ended and
// its image has been restored, then lands on that image, so t gets its row and from_php also
// exists.
TEST_F(PhpRunner, AWriteDuringARunWaitsAndSurvives) {
  auto database = test_support::openWith("CREATE TABLE t(x)");
  std::string code = "usleep(3000000);\nfile_put_contents('/work/tovrel.db', hex2bin('" +
                     databaseHex("CREATE TABLE t(x); CREATE TABLE from_php(y)") + "'));";
  auto start = std::chrono::steady_clock::now();
  auto run = std::async(std::launch::async, [&] { return runner.run(code, *database); });
  std::this_thread::sleep_for(500ms);
  // A page's insert while PHP runs: it waits for the run and lands on what the run gave back.
  db::ExecOutcome inserted = database->exec("INSERT INTO t VALUES (1)");
  EXPECT_FALSE(inserted.error);
  // At least three seconds have passed when exec returns, which shows it waited for the script's
  // sleep.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);
  auto outcome = run.get();
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_TRUE(outcome->restored);
  EXPECT_EQ(countOf(*database, "t"), 1);
  EXPECT_EQ(tablesOf(*database), (std::vector<std::string>{"from_php", "t"}));
}

// Even on two separate databases, runs go one after another: the total of at least 1400 ms is the
// two 700 ms sleeps back to back.
TEST_F(PhpRunner, RunsOfTwoDatabasesFollowEachOther) {
  auto first = test_support::openWith("");
  auto second = test_support::openWith("");
  auto start = std::chrono::steady_clock::now();
  auto a = std::async(std::launch::async, [&] { return runner.run("usleep(700000); echo 'a';", *first); });
  auto b = std::async(std::launch::async, [&] { return runner.run("usleep(700000); echo 'b';", *second); });
  ASSERT_TRUE(a.get().ok());
  ASSERT_TRUE(b.get().ok());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1400ms);
}

TEST_F(PhpRunner, NotInstalledLeavesTheDatabaseAlone) {
  // A module file one byte short of kModuleSize is enough to count as not installed.
  std::filesystem::resize_file(runtime.path() / kModuleName, kModuleSize - 1);
  EXPECT_FALSE(runner.installed());
  auto database = test_support::openWith("CREATE TABLE t(x)");
  auto outcome = runner.run("file_put_contents('/work/tovrel.db', 'x');", *database);
  // The run fails with kNotInstalled before the script can write, so table t survives unchanged.
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), kNotInstalled);
  EXPECT_EQ(tablesOf(*database), std::vector<std::string>{"t"});
}

TEST_F(PhpRunner, RemoveThenNotInstalled) {
  auto database = test_support::openWith("");
  ASSERT_TRUE(runner.run("echo 1;", *database).ok());
  // remove() deletes the whole runtime directory, after which installed() is false and runs fail
  // with kNotInstalled.
  ASSERT_TRUE(runner.remove().ok());
  EXPECT_FALSE(runner.installed());
  EXPECT_FALSE(std::filesystem::exists(runtime.path()));
  auto outcome = runner.run("echo 1;", *database);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), kNotInstalled);
}

}  // namespace
}  // namespace tovrel::phpcell
