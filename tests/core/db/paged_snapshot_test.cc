// Snapshots kept as pages of a page store: the same bytes as the flat image, for every page
// size, and the databases built from them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/db/db.h"
#include "core/db/page_store.h"

namespace tovrel::db {
namespace {

std::unique_ptr<Db> openOrFail() {
  auto opened = Db::open();
  EXPECT_TRUE(opened) << opened.error();
  return opened ? std::move(*opened) : nullptr;
}

Value scalar(Db& db, std::string_view text) {
  QueryOutcome outcome = db.query(text, {});
  EXPECT_FALSE(outcome.error.has_value()) << text << ": " << outcome.error->message;
  if (outcome.result.rows.size() != 1) return nullptr;
  return outcome.result.rows[0][0];
}

void run(Db& db, const std::string& sql) {
  ExecOutcome outcome = db.exec(sql);
  ASSERT_FALSE(outcome.error.has_value()) << sql << ": " << outcome.error->message;
}

// A table of `rows` rows of about 60 bytes each.
void fillRows(Db& db, int rows) {
  run(db,
      "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, value REAL);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
          std::to_string(rows) +
          ") INSERT INTO t(name, value) SELECT printf('row %08d of a table with some text', i), i * 0.5 FROM n;");
}

TEST(PagedSnapshot, SameBytesAsTheImageForEveryPageSize) {
  for (const int pageSize : {512, 1024, 4096, 8192, 65536}) {
    SCOPED_TRACE(pageSize);
    auto store = PageStore::create();
    auto db = openOrFail();
    run(*db, "PRAGMA page_size = " + std::to_string(pageSize));
    fillRows(*db, 5000);
    auto flat = db->snapshot();
    auto paged = db->snapshotPages(*store);
    ASSERT_TRUE(flat && paged);
    EXPECT_EQ(paged->pageSize(), static_cast<std::size_t>(pageSize));
    EXPECT_EQ(paged->bytes(), *flat);

    auto copy = Db::fromSnapshot(*paged);
    ASSERT_TRUE(copy) << copy.error();
    EXPECT_EQ(scalar(**copy, "SELECT sum(value) FROM t"), Value(5000 * 5001 / 4.0));
    EXPECT_EQ(scalar(**copy, "PRAGMA integrity_check"), Value(std::string("ok")));
    EXPECT_EQ(scalar(**copy, "PRAGMA foreign_keys"), Value(int64_t{1}));

    run(*db, "UPDATE t SET value = -1 WHERE id = 2500");
    const std::size_t held = store->stats().pages;
    auto next = db->snapshotPages(*store, &*paged);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->bytes(), db->snapshot().value());
    // The row's leaf page and the header page with the change counter.
    EXPECT_LE(store->stats().pages, held + 2);

    ASSERT_TRUE(db->restore(*paged).ok());
    EXPECT_EQ(scalar(*db, "SELECT value FROM t WHERE id = 2500"), Value(1250.0));
  }
}

TEST(PagedSnapshot, EmptyDatabaseAndAReferenceOfAnotherPageSize) {
  auto store = PageStore::create();
  auto db = openOrFail();
  auto empty = db->snapshotPages(*store);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  // An image cut by another page size is no reference: it is passed over.
  auto small = openOrFail();
  run(*small, "PRAGMA page_size = 1024");
  fillRows(*small, 2000);
  auto reference = small->snapshotPages(*store);
  ASSERT_TRUE(reference);
  fillRows(*db, 2000);
  auto paged = db->snapshotPages(*store, &*reference);
  ASSERT_TRUE(paged);
  EXPECT_EQ(reference->pageSize(), 1024u);
  EXPECT_EQ(paged->pageSize(), 4096u);
  EXPECT_EQ(paged->bytes(), db->snapshot().value());

  ASSERT_TRUE(db->restore(*empty).ok());
  EXPECT_TRUE(db->isEmpty());
  ASSERT_TRUE(db->restore(*paged).ok());
  EXPECT_EQ(scalar(*db, "SELECT count(*) FROM t"), Value(int64_t{2000}));
  auto fresh = Db::fromSnapshot(PagedImage{});
  ASSERT_TRUE(fresh);
  EXPECT_TRUE((*fresh)->isEmpty());
}

TEST(PagedSnapshot, FailedRestoreLeavesTheDatabaseUnchanged) {
  auto store = PageStore::create();
  auto db = openOrFail();
  run(*db, "CREATE TABLE t(a); INSERT INTO t VALUES (1)");
  const std::vector<std::uint8_t> garbage(3 * 4096 + 5, 0x5A);
  const PagedImage damaged = store->store(garbage, 4096);
  auto restored = db->restore(damaged);
  ASSERT_FALSE(restored.ok());
  EXPECT_EQ(restored.error(), "restore snapshot: file is not a database");
  EXPECT_EQ(scalar(*db, "SELECT count(*) FROM t"), Value(int64_t{1}));
}

TEST(PagedSnapshotConcurrency, TwoDatabasesCheckpointIntoOneStoreAtOnce) {
  auto store = PageStore::create();
  auto first = openOrFail();
  fillRows(*first, 8000);
  // The second database starts as a copy, so the two share their pages in the store.
  auto second = Db::fromSnapshot(first->snapshot().value()).value();
  std::vector<Db*> databases = {first.get(), second.get()};

  constexpr int kCells = 20;
  std::vector<std::string> failures(databases.size());
  std::vector<std::thread> threads;
  for (std::size_t d = 0; d < databases.size(); ++d) {
    threads.emplace_back([&, d] {
      Db& db = *databases[d];
      std::map<int, PagedImage> checkpoints;  // by cell
      std::map<int, int> changed;             // rows set to -1 after each cell
      int current = 0;
      for (int cell = 1; cell <= kCells && failures[d].empty(); ++cell) {
        ExecOutcome ran = db.exec("UPDATE t SET value = -1 WHERE id = " + std::to_string(cell * 350 + d));
        if (ran.error) failures[d] = ran.error->message;
        changed[cell] = ++current;
        auto paged = db.snapshotPages(*store, checkpoints.empty() ? nullptr : &checkpoints.rbegin()->second);
        auto flat = db.snapshot();
        if (!paged || !flat || paged->bytes() != *flat) failures[d] = "checkpoint " + std::to_string(cell);
        if (paged) checkpoints.insert_or_assign(cell, std::move(paged).value());
        if (cell % 6 == 0) {
          // Back to an earlier cell: the rows changed since then are as they were.
          const int earlier = cell - 3;
          if (!db.restore(checkpoints.at(earlier)).ok()) failures[d] = "restore";
          current = changed.at(earlier);
          ExecOutcome count = db.exec("SELECT count(*) FROM t WHERE value = -1");
          if (count.error || count.results[0].rows[0][0] != Value(int64_t{current}))
            failures[d] = "restored state of cell " + std::to_string(earlier);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& failure : failures) EXPECT_EQ(failure, "");
  EXPECT_EQ(store->stats().pages, 0u) << "every checkpoint is gone, so every page is";
}

}  // namespace
}  // namespace tovrel::db
