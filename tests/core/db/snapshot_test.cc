/*
 * Tests Db::snapshot, Db::fromSnapshot and Db::restore, which turn an in-memory database into an
 * Image of bytes and build or replace a database from such bytes. An empty database gives an empty
 * image, and an empty image gives an empty database. Otherwise a round trip keeps schema and rows,
 * and the database stays writable and can grow. Foreign key checks stay on, and a rejected image
 * leaves the target as it was. scalar and fill run SQL through query and exec to check the
 * contents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/db/db.h"

namespace tovrel::db {
namespace {

// Records the failure and returns null when opening fails.
std::unique_ptr<Db> openOrFail() {
  auto opened = Db::open();
  EXPECT_TRUE(opened) << opened.error();
  return opened ? std::move(*opened) : nullptr;
}

// Returns the first column of the only row, or a null Value when the query gave zero rows or more
// than one. The streamed message is built only when the check fails, so error is dereferenced only
// when it holds a value.
Value scalar(Db& db, std::string_view text) {
  QueryOutcome outcome = db.query(text, {});
  EXPECT_FALSE(outcome.error.has_value()) << text << ": " << outcome.error->message;
  if (outcome.result.rows.size() != 1) return nullptr;
  return outcome.result.rows[0][0];
}

// Writes about `megabytes` MB, so the in-memory image must grow well past its first size.
void fill(Db& db, int megabytes) {
  // The recursive CTE counts from 1 to megabytes times 16 and inserts one 65536-byte random blob
  // per number, so 4 gives 64 rows and 4 MiB of data. CREATE TABLE IF NOT EXISTS lets a second
  // call add rows to the same table.
  ExecOutcome outcome = db.exec(
      "CREATE TABLE IF NOT EXISTS big(b BLOB);"
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
      std::to_string(megabytes * 16) + ") INSERT INTO big SELECT randomblob(65536) FROM n;");
  ASSERT_FALSE(outcome.error.has_value()) << outcome.error->message;
}

TEST(SnapshotTest, EmptyDatabaseHasEmptyImage) {
  auto db = openOrFail();
  EXPECT_TRUE(db->isEmpty());
  auto image = db->snapshot();
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->empty());

  // An empty Image is accepted and gives an empty database rather than an error.
  auto restored = Db::fromSnapshot(Image{});
  ASSERT_TRUE(restored);
  EXPECT_TRUE((*restored)->isEmpty());
}

TEST(SnapshotTest, RoundTripKeepsSchemaAndRows) {
  auto db = openOrFail();
  // A single table with no rows is already enough to make the image non-empty and isEmpty false.
  ASSERT_FALSE(db->exec("CREATE TABLE empty_one(a)").error);
  auto image = db->snapshot();
  ASSERT_TRUE(image);
  EXPECT_FALSE(image->empty());
  EXPECT_FALSE(db->isEmpty());

  auto restored = Db::fromSnapshot(*image);
  ASSERT_TRUE(restored) << restored.error();
  EXPECT_EQ(scalar(**restored, "SELECT name FROM sqlite_schema"), Value(std::string("empty_one")));

  ASSERT_FALSE(db->exec("INSERT INTO empty_one VALUES ('x'), (2)").error);
  auto withRows = db->snapshot();
  ASSERT_TRUE(withRows);
  auto again = Db::fromSnapshot(*withRows);
  ASSERT_TRUE(again);
  EXPECT_EQ(scalar(**again, "SELECT group_concat(a) FROM empty_one"), Value(std::string("x,2")));
}

TEST(SnapshotTest, DatabasesStayWritableAndGrowable) {
  auto db = openOrFail();
  fill(*db, 4);
  auto image = db->snapshot();
  ASSERT_TRUE(image);
  // 4u << 20 is 4 MiB, the raw blob bytes, so the image must be larger than the data it holds.
  EXPECT_GT(image->size(), 4u << 20);

  auto restored = Db::fromSnapshot(*image);
  ASSERT_TRUE(restored);
  fill(**restored, 4);
  // The restored copy started with 64 rows and fill added 64 more, which makes 128.
  EXPECT_EQ(scalar(**restored, "SELECT count(*) FROM big"), Value(int64_t{128}));
  EXPECT_EQ(scalar(**restored, "PRAGMA integrity_check"), Value(std::string("ok")));
  // The source image is the caller's: the restored database copied it.
  auto original = Db::fromSnapshot(*image);
  ASSERT_TRUE(original);
  EXPECT_EQ(scalar(**original, "SELECT count(*) FROM big"), Value(int64_t{64}));
}

TEST(SnapshotTest, RestoredDatabasesEnforceForeignKeys) {
  auto db = openOrFail();
  ASSERT_FALSE(db->exec("CREATE TABLE p(id INTEGER PRIMARY KEY); CREATE TABLE c(p REFERENCES p(id))").error);
  auto image = db->snapshot();
  ASSERT_TRUE(image);
  auto restored = Db::fromSnapshot(*image);
  ASSERT_TRUE(restored);
  ExecOutcome outcome = (*restored)->exec("INSERT INTO c VALUES (1)");
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->message, "constraint failed: FOREIGN KEY constraint failed");
}

TEST(SnapshotTest, RestoreReplacesTheDatabaseInPlace) {
  auto db = openOrFail();
  ASSERT_FALSE(db->exec("CREATE TABLE t(a); INSERT INTO t VALUES (1)").error);
  auto image = db->snapshot();
  ASSERT_TRUE(image);
  ASSERT_FALSE(db->exec("INSERT INTO t VALUES (2); CREATE TABLE u(b)").error);

  // holder refers to the same Db object, so restore must change the database behind it rather than
  // hand back a new object.
  Db& holder = *db;  // every holder of the DB sees the restored database
  ASSERT_TRUE(db->restore(*image).ok());
  EXPECT_EQ(scalar(holder, "SELECT count(*) FROM t"), Value(int64_t{1}));
  EXPECT_EQ(scalar(holder, "SELECT count(*) FROM sqlite_schema"), Value(int64_t{1}));

  // Restoring an empty image empties the database. The fill afterwards shows it can still be
  // written to and can grow.
  ASSERT_TRUE(db->restore(Image{}).ok());
  EXPECT_TRUE(holder.isEmpty());
  fill(holder, 1);
}

TEST(SnapshotTest, FailedRestoreLeavesTheDatabaseUnchanged) {
  auto db = openOrFail();
  ASSERT_FALSE(db->exec("CREATE TABLE t(a); INSERT INTO t VALUES (1)").error);
  // Two images are tried: 8192 bytes that are not a database, and one holding only the start of a
  // header. Both are refused with the same message, and the existing row in t is still there after
  // each attempt.
  Image garbage(8192, 0x5A);
  Image truncatedHeader = {'S', 'Q', 'L', 'i', 't', 'e'};
  for (const Image& image : {garbage, truncatedHeader}) {
    auto restored = db->restore(image);
    ASSERT_FALSE(restored.ok());
    EXPECT_EQ(restored.error(), "restore snapshot: file is not a database");
    EXPECT_EQ(scalar(*db, "SELECT count(*) FROM t"), Value(int64_t{1}));
  }
  auto fromGarbage = Db::fromSnapshot(garbage);
  ASSERT_FALSE(fromGarbage);
  EXPECT_EQ(fromGarbage.error(), "restore snapshot: file is not a database");
}

}  // namespace
}  // namespace tovrel::db
