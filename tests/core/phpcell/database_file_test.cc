/*
 * Tests readBackDatabase, which compares the database file a PHP run left on disk with the image
 * handed in. A missing or unchanged file gives an empty optional; a changed file gives the new
 * image, and an emptied file gives an empty image. A file that is not a sound database, or that is
 * a symbolic link or has one as its journal, gives an error starting with kDamagedDatabase. A WAL
 * left beside the file is folded back into one rollback-journal file, a hot journal is rolled
 * back, and the side file is removed either way. Files are made with sqlite3 directly and checked
 * by opening the returned image through db::Db::fromSnapshot.
 */
#include "core/phpcell/database_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>

#include "test_support/temp_dir.h"

namespace tovrel::phpcell {
namespace {

namespace fs = std::filesystem;

// A missing file leaves the stream failed, which gives an empty image.
db::Image readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return db::Image(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary ofstream is flushed and closed at the end of the statement, so the bytes are on
// disk before the next line reads them.
void writeAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// EXPECT rather than ASSERT, because gtest's ASSERT can only be used in functions returning void.
sqlite3* openFile(const fs::path& path) {
  sqlite3* conn = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &conn), SQLITE_OK);
  return conn;
}

// A failing ASSERT returns only from this helper; the calling test goes on.
void exec(sqlite3* conn, const char* sql) {
  ASSERT_EQ(sqlite3_exec(conn, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

// The rows of `SELECT count(*) FROM table` in a database opened from image.
int64_t countIn(const db::Image& image, const std::string& table) {
  auto opened = db::Db::fromSnapshot(image);
  EXPECT_TRUE(opened.ok()) << opened.error();
  if (!opened) return -1;
  db::QueryOutcome counted = (*opened)->query("SELECT count(*) FROM " + table, {});
  EXPECT_FALSE(counted.error) << counted.error->message;
  // -1 stands for failure and matches no expected count.
  if (counted.error || counted.result.rows.empty()) return -1;
  return std::get<int64_t>(counted.result.rows[0][0]);
}

// Each test gets a fresh temporary directory with tovrel.db inside it, not yet created.
class ReadBack : public ::testing::Test {
 protected:
  test_support::TempDir dir;
  fs::path file = dir.path() / "tovrel.db";

  // A database file with table t holding n rows, closed.
  db::Image makeFile(int n) {
    sqlite3* conn = openFile(file);
    exec(conn, "CREATE TABLE t(x)");
    // Rows of 100 random bytes fill the table's page, so the damage case that overwrites it hits
    // row data.
    for (int i = 0; i < n; ++i) exec(conn, "INSERT INTO t VALUES (randomblob(100))");
    // The connection is closed before reading, so the file holds every row and no journal is left.
    sqlite3_close(conn);
    return readAll(file);
  }
};

// Both cases succeed with an empty optional, meaning no change; this is distinct from an error.
TEST_F(ReadBack, MissingOrUntouchedFilesAreNoChange) {
  auto missing = readBackDatabase(file.string(), db::Image{});
  ASSERT_TRUE(missing.ok()) << missing.error();
  EXPECT_FALSE(missing->has_value());

  db::Image handedIn = makeFile(1);
  auto same = readBackDatabase(file.string(), handedIn);
  ASSERT_TRUE(same.ok()) << same.error();
  EXPECT_FALSE(same->has_value());
}

TEST_F(ReadBack, AChangedDatabaseComesBack) {
  db::Image handedIn = makeFile(1);
  sqlite3* conn = openFile(file);
  exec(conn, "INSERT INTO t VALUES (2)");
  sqlite3_close(conn);
  auto changed = readBackDatabase(file.string(), handedIn);
  ASSERT_TRUE(changed.ok()) << changed.error();
  ASSERT_TRUE(changed->has_value());
  // **changed unwraps the Result, then the optional, to reach the image.
  EXPECT_EQ(countIn(**changed, "t"), 2);
}

// An emptied file is a change to an empty database, not "no change" and not damage.
TEST_F(ReadBack, AnEmptiedFileIsAnEmptyDatabase) {
  db::Image handedIn = makeFile(1);
  writeAll(file, "");
  auto changed = readBackDatabase(file.string(), handedIn);
  ASSERT_TRUE(changed.ok()) << changed.error();
  ASSERT_TRUE(changed->has_value());
  EXPECT_TRUE((*changed)->empty());
}

// Each case damages the file set anew and is followed by removing the file and journal, so the
// next case starts from nothing. The link cases are refused even though the link target is a
// readable file and, in the journal case, the main file is intact.
TEST_F(ReadBack, DamagedFilesAreRefused) {
  db::Image handedIn = makeFile(20);
  struct Case {
    const char* name;
    std::function<void()> damage;
  } cases[] = {
      {"garbage", [&] { writeAll(file, "this is not a database"); }},
      {"a page of the table overwritten",
       [&] {
         // Works on a copy so that handedIn stays the reference that readBackDatabase compares
         // against.
         db::Image image = handedIn;
         // At SQLite's default 4096-byte page size these bytes lie in the second page, the root of
         // table t. The size check keeps the loop inside a smaller image.
         for (size_t i = 4096 + 8; i < 4096 + 200 && i < image.size(); ++i) image[i] = 0xff;
         writeAll(file, std::string(image.begin(), image.end()));
       }},
      {"a link instead of the file",
       [&] {
         fs::remove(file);
         fs::create_symlink("/etc/hostname", file);
       }},
      {"a link as the journal",
       [&] {
         writeAll(file, std::string(handedIn.begin(), handedIn.end()));
         fs::create_symlink("/etc/hostname", dir.path() / "tovrel.db-journal");
       }},
  };
  for (const Case& c : cases) {
    c.damage();
    auto back = readBackDatabase(file.string(), handedIn);
    ASSERT_FALSE(back.ok()) << c.name;
    // rfind(prefix, 0) == 0 checks that the error starts with kDamagedDatabase.
    EXPECT_EQ(back.error().rfind(kDamagedDatabase, 0), 0u) << c.name << ": " << back.error();
    fs::remove(dir.path() / "tovrel.db-journal");
    fs::remove(file);
  }
}

TEST_F(ReadBack, AWalDatabaseIsFoldedBackIntoOneFile) {
  test_support::TempDir live;
  fs::path liveFile = live.path() / "tovrel.db";
  sqlite3* conn = openFile(liveFile);
  // With automatic checkpoints off, the inserted rows stay in the WAL and never reach the main
  // file.
  exec(conn,
       "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE w(x); INSERT INTO w VALUES (1), (2)");
  // The run ended with the rows still in the WAL beside the file.
  fs::copy_file(liveFile, file);
  // Both files are copied before close, because closing the last connection checkpoints the WAL
  // into the main file and deletes it.
  fs::copy_file(live.path() / "tovrel.db-wal", dir.path() / "tovrel.db-wal");
  sqlite3_close(conn);
  // An empty handed-in image makes any readable result count as a change.
  auto back = readBackDatabase(file.string(), db::Image{});
  ASSERT_TRUE(back.ok()) << back.error();
  ASSERT_TRUE(back->has_value());
  // Byte 18 of the SQLite header is the write version: 1 for a rollback journal, 2 for WAL.
  EXPECT_EQ((**back)[18], 1);  // a rollback-journal database again
  EXPECT_EQ(countIn(**back, "w"), 2);
  EXPECT_FALSE(fs::exists(dir.path() / "tovrel.db-wal"));
}

TEST_F(ReadBack, AHotJournalIsRolledBack) {
  test_support::TempDir live;
  fs::path liveFile = live.path() / "tovrel.db";
  sqlite3* conn = openFile(liveFile);
  // A cache of two pages forces the large transaction below to spill uncommitted pages into the
  // file, with the originals kept in the journal.
  exec(conn, "PRAGMA cache_size = 2; CREATE TABLE t(x); INSERT INTO t VALUES (1)");
  db::Image committed = readAll(liveFile);
  // A run stopped in the middle of a transaction that had spilled pages into the file.
  exec(conn,
       "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
       "INSERT INTO t SELECT randomblob(1000) FROM n");
  // The file and journal are copied mid-transaction, as a run stopped at that point would leave
  // them.
  fs::copy_file(liveFile, file);
  fs::copy_file(live.path() / "tovrel.db-journal", dir.path() / "tovrel.db-journal");
  exec(conn, "ROLLBACK");
  sqlite3_close(conn);
  // Guards the premise: without spilled pages the journal would have nothing to roll back.
  ASSERT_NE(readAll(file), committed) << "the transaction did not reach the file";
  auto back = readBackDatabase(file.string(), committed);
  ASSERT_TRUE(back.ok()) << back.error();
  // Rolling back may give bytes equal to committed, which counts as no change, so the count is
  // checked only when an image comes back.
  if (back->has_value()) {
    EXPECT_EQ(countIn(**back, "t"), 1);
  }
  EXPECT_FALSE(fs::exists(dir.path() / "tovrel.db-journal"));
}

}  // namespace
}  // namespace tovrel::phpcell
