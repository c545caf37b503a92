// Statements that would reach another database file are refused, also in the forms that
// pass the word screen (a quoted name glued to the keyword), and nothing reaches the disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/db/db.h"

namespace tovrel::db {
namespace {

namespace fs = std::filesystem;

// Each test runs with the working directory set to a fresh mkdtemp directory. Any relative file
// that ATTACH or VACUUM INTO made would land there, and filesInDir would show it. Db::open() takes
// no path, and the tests expect the directory to stay empty.
class AttachGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "attach-guard-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, which is why it gets the string's own
    // writable buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Changing the directory affects the whole process, so TearDown restores it before removing
    // dir_.
    fs::current_path(dir_);
    auto opened = Db::open();
    ASSERT_TRUE(opened) << opened.error();
    db_ = std::move(*opened);
    // A table with one row, so a refused statement or a VACUUM can be checked for leaving the data
    // alone.
    ASSERT_FALSE(db_->exec("CREATE TABLE t(a); INSERT INTO t VALUES (1)").error);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    return names;
  }

  fs::path previous_;
  fs::path dir_;
  std::unique_ptr<Db> db_;
};

// Each form is run after "SELECT 1; ". The refusal's offset of 10 is where the forbidden statement
// starts within that text. A single result means the SELECT ran and was kept before the refusal.
// Errors carry only a code, with an empty message.
TEST_F(AttachGuardTest, RefusesAttachingFilesInEveryForm) {
  const std::string absolute = (dir_ / "abs.db").string();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ATTACH'x.db'AS x", "attach_forbidden"},
      {"VACUUM main INTO'y.db'", "vacuum_into_forbidden"},
      {"VACUUM INTO'y.db'", "vacuum_into_forbidden"},
      {"vacuum\"main\"into'y.db'", "vacuum_into_forbidden"},
      {"VACUUM INTO('y'||'.db')", "vacuum_into_forbidden"},
      {"vacuum main into'" + absolute + "'", "vacuum_into_forbidden"},
      {"attach/* c */'x.db'/* c */as x", "attach_forbidden"},
      {"attach   database\n\t'x.db'   as    y", "attach_forbidden"},
      {"ATTACH('x'||'.db')AS x", "attach_forbidden"},
      {"ATTACH'file:x.db?mode=rwc'AS\"x\"", "attach_forbidden"},
      {"ATTACH\":memory:\"AS m", "attach_forbidden"},
      {"ATTACH'" + absolute + "'AS a", "attach_forbidden"},
  };
  for (const auto& [text, code] : cases) {
    ExecOutcome outcome = db_->exec("SELECT 1; " + text);
    ASSERT_TRUE(outcome.error.has_value()) << text;
    EXPECT_EQ(outcome.error->code, code) << text;
    EXPECT_EQ(outcome.error->message, "") << text;
    EXPECT_EQ(outcome.error->offset, 10) << text;
    EXPECT_EQ(outcome.results.size(), 1u) << text;

    // The query path refuses the same texts on their own, with the same codes.
    QueryOutcome query = db_->query(text, {});
    ASSERT_TRUE(query.error.has_value()) << text;
    EXPECT_EQ(query.error->code, code) << text;
    EXPECT_EQ(query.error->message, "") << text;
  }
  // The target file name arrives as a bound parameter, not as text, and the statement is still
  // refused.
  QueryOutcome withParam = db_->query("VACUUM INTO?", {std::string("y.db")});
  ASSERT_TRUE(withParam.error.has_value());
  EXPECT_EQ(withParam.error->code, "vacuum_into_forbidden");

  // No attempt left a file in the temp directory or in the directory the test started from.
  EXPECT_EQ(filesInDir(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(previous_ / "x.db"));
  EXPECT_FALSE(fs::exists(previous_ / "y.db"));
}

// VACUUM without INTO stays allowed in bare, schema-named and quoted forms, and the table's row
// survives it.
TEST_F(AttachGuardTest, PlainVacuumStillWorks) {
  for (const char* text : {"VACUUM", "vacuum main", "VACUUM \"main\""}) {
    ExecOutcome outcome = db_->exec(text);
    EXPECT_FALSE(outcome.error.has_value()) << text << ": " << outcome.error->message;
  }
  QueryOutcome count = db_->query("SELECT count(*) FROM t", {});
  EXPECT_EQ(count.result.rows[0][0], Value(int64_t{1}));
  EXPECT_EQ(filesInDir(), std::vector<std::string>{});
}

// Both a database restored in place and one built from a snapshot must keep refusing ATTACH.
TEST_F(AttachGuardTest, RestoredDatabasesAreGuardedToo) {
  auto image = db_->snapshot();
  ASSERT_TRUE(image);
  ASSERT_TRUE(db_->restore(*image).ok());
  auto fromImage = Db::fromSnapshot(*image);
  ASSERT_TRUE(fromImage);
  for (Db* db : {db_.get(), fromImage->get()}) {
    ExecOutcome outcome = db->exec("ATTACH'x.db'AS x");
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->code, "attach_forbidden");
  }
  EXPECT_EQ(filesInDir(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tovrel::db
