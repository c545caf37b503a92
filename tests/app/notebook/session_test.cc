/*
 * Exercises Session, which holds a live database plus named checkpoints kept as page images in a
 * PageStore. The empty name and "@live" mean the live database, "@empty" an empty one, and other
 * names are checkpoints. The tests take checkpoints, inspect them through at(), roll the live
 * database back with restore(), drop everything with reset() and take independent copies with
 * copyOf(). The page-store tests read stats() to show that checkpoints share unchanged pages and
 * give them back when replaced, reset or closed. The last test runs two sessions on threads
 * against one shared store.
 */
#include "app/notebook/session.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tovrel::app {
namespace {

// With no store passed, Session::create is given none; the concurrency test passes one store to
// both sessions.
std::shared_ptr<Session> newSession(std::shared_ptr<db::PageStore> pages = nullptr) {
  auto created = Session::create({}, {}, std::move(pages));
  EXPECT_TRUE(created.ok());
  return created.value();
}

// The names of the tables of a database, in name order.
std::vector<std::string> tables(db::Db& database) {
  // Reading sqlite_schema counts only tables, and the ORDER BY lets the result be compared with
  // literal lists.
  auto out = database.query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", {});
  EXPECT_FALSE(out.error) << out.error->message;
  std::vector<std::string> names;
  for (const auto& row : out.result.rows) names.push_back(std::get<std::string>(row[0]));
  return names;
}

void exec(db::Db& database, const std::string& sql) {
  auto out = database.exec(sql);
  // An ASSERT in a void helper returns only from the helper; the calling test carries on but is
  // already marked failed.
  ASSERT_FALSE(out.error) << out.error->message;
}

TEST(Session, CheckpointIsInspectedAsItWasTaken) {
  auto session = newSession();
  exec(*session->live(), "CREATE TABLE a(x)");
  ASSERT_TRUE(session->checkpoint("c1").ok());
  exec(*session->live(), "CREATE TABLE b(x)");

  // at() gives a database in the checkpoint's state, so table b, made after c1, is absent from it.
  auto inspected = session->at("c1");
  ASSERT_TRUE(inspected.ok());
  EXPECT_EQ(tables(*inspected.value()), std::vector<std::string>{"a"});
  EXPECT_EQ(tables(*session->live()), (std::vector<std::string>{"a", "b"}));

  // The same state gives the cached inspection database until its checkpoint is replaced.
  EXPECT_EQ(session->at("c1").value(), inspected.value());
  // Taking c1 again replaces it, which must drop the cached inspection: the next at() shows both
  // tables and the earlier handle now errors.
  ASSERT_TRUE(session->checkpoint("c1").ok());
  auto renewed = session->at("c1");
  ASSERT_TRUE(renewed.ok());
  EXPECT_EQ(tables(*renewed.value()), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(inspected.value()->exec("SELECT 1").error) << "the replaced inspection database is closed";
}

TEST(Session, StateNames) {
  auto session = newSession();
  exec(*session->live(), "CREATE TABLE t(x)");
  // Both names give the live database object itself, compared as shared pointers.
  EXPECT_EQ(session->at("").value(), session->live());
  EXPECT_EQ(session->at("@live").value(), session->live());
  EXPECT_TRUE(tables(*session->at("@empty").value()).empty());
  for (const char* unknown : {"c9", "@nothing"}) {
    auto at = session->at(unknown);
    ASSERT_FALSE(at.ok());
    EXPECT_EQ(at.error(), "state_unknown");
    // snapshotOf rejects unknown names with the same error code as at().
    auto image = session->snapshotOf(unknown);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error(), "state_unknown");
  }
  // The "@empty" image has no bytes, while the live image is non-empty once a table exists.
  EXPECT_TRUE(session->snapshotOf("@empty").value()->empty());
  EXPECT_FALSE(session->snapshotOf("@live").value()->empty());
}

TEST(Session, RestoreKeepsTheDatabaseObjectAndRefusesUnknownStates) {
  auto session = newSession();
  auto live = session->live();
  exec(*live, "CREATE TABLE t(x); INSERT INTO t VALUES (1)");
  ASSERT_TRUE(session->checkpoint("c1").ok());
  exec(*live, "INSERT INTO t VALUES (2)");

  // Only checkpoints and "@empty" can be restored: the live state, under either name, is refused
  // as unknown, and a refused restore leaves the rows as they were, as the count of 2 below shows.
  for (const char* unknown : {"never", "@live", ""}) {
    auto restored = session->restore(unknown);
    ASSERT_FALSE(restored.ok()) << unknown;
    EXPECT_EQ(restored.error(), "state_unknown");
  }
  EXPECT_EQ(live->query("SELECT count(*) FROM t", {}).result.rows[0][0], db::Value(int64_t{2}));

  // Restore rewrites the contents in place: the live pointer stays the same object, so holders of
  // it see the rolled-back count of 1.
  ASSERT_TRUE(session->restore("c1").ok());
  EXPECT_EQ(session->live(), live);
  EXPECT_EQ(live->query("SELECT count(*) FROM t", {}).result.rows[0][0], db::Value(int64_t{1}));

  ASSERT_TRUE(session->restore("@empty").ok());
  EXPECT_TRUE(tables(*live).empty());
}

TEST(Session, ResetDropsCheckpointsAndReplacesTheLiveDatabase) {
  auto session = newSession();
  auto before = session->live();
  exec(*before, "CREATE TABLE t(x)");
  ASSERT_TRUE(session->checkpoint("c1").ok());
  auto inspected = session->at("c1").value();

  // Unlike restore, reset puts a new live database object in place, drops every checkpoint and
  // leaves no checkpoint bytes.
  ASSERT_TRUE(session->reset().ok());
  EXPECT_NE(session->live(), before);
  EXPECT_TRUE(tables(*session->live()).empty());
  EXPECT_EQ(session->at("c1").error(), "state_unknown");
  EXPECT_EQ(session->checkpointBytes(), 0u);
  // Holders of the old databases meet a closed database, not freed memory.
  EXPECT_TRUE(before->exec("SELECT 1").error);
  EXPECT_TRUE(inspected->exec("SELECT 1").error);
}

db::Value scalar(db::Db& database, const std::string& sql) {
  auto out = database.query(sql, {});
  EXPECT_FALSE(out.error) << out.error->message;
  // A query with no rows yields null, so an expected integer does not match it.
  return out.result.rows.empty() ? db::Value(nullptr) : out.result.rows[0][0];
}

// About 600 KB: a table of 10,000 rows.
void fillRows(db::Db& database) {
  // Builds all 10,000 rows with one recursive CTE; printf pads the counter so every name has the
  // same length.
  exec(database,
       "CREATE TABLE t(id INTEGER PRIMARY KEY, v INTEGER, name TEXT);"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)"
       " INSERT INTO t(v, name) SELECT 0, printf('row %08d with some words', i) FROM n;");
}

TEST(Session, CheckpointsShareUnchangedPagesAndFreeThemWhenDropped) {
  auto session = newSession();
  const auto& store = *session->pageStore();
  fillRows(*session->live());
  ASSERT_TRUE(session->checkpoint("c0").ok());
  // base is the page count of one full image; with no duplicate pages yet, the stored bytes equal
  // the image size.
  const std::size_t base = store.stats().pages;
  const std::size_t imageSize = session->snapshotOf("c0").value()->size();
  EXPECT_EQ(store.stats().bytes, imageSize) << "a fresh table has no two equal pages";

  constexpr int kCells = 30;
  // Each cell sets v on a row 300 ids past the last, rows 300 to 9000, so each checkpoint differs
  // from the one before in few pages.
  for (int cell = 1; cell <= kCells; ++cell) {
    // 0 and 1 take no bytes in a row: the row keeps its size and its page.
    exec(*session->live(), "UPDATE t SET v = 1 WHERE id = " + std::to_string(cell * 300));
    ASSERT_TRUE(session->checkpoint("c" + std::to_string(cell)).ok());
  }
  // Each cell changed one leaf page and the header page.
  EXPECT_LE(store.stats().pages, base + 2 * kCells);
  // checkpointBytes counts each checkpoint at its full image size, 31 images here, though the
  // store holds far fewer distinct pages.
  EXPECT_EQ(session->checkpointBytes(), (kCells + 1) * imageSize);

  // Every checkpoint still shows its own state, also after a restore to an early one.
  ASSERT_TRUE(session->restore("c3").ok());
  // Checkpoint c3 had rows 300, 600 and 900 set to 1, so the sum is 3.
  EXPECT_EQ(scalar(*session->live(), "SELECT sum(v) FROM t"), db::Value(int64_t{3}));
  // Checkpoint cN had N rows updated, so its sum is N; c0 has none.
  for (int cell : {0, 1, 17, kCells}) {
    auto inspected = session->at("c" + std::to_string(cell));
    ASSERT_TRUE(inspected.ok());
    EXPECT_EQ(scalar(*inspected.value(), "SELECT sum(v) FROM t"), db::Value(int64_t{cell}));
  }

  // A checkpoint taken again after the restore replaces the old one and lets its pages go.
  const std::size_t held = store.stats().pages;
  ASSERT_TRUE(session->checkpoint(std::string("c") + std::to_string(kCells)).ok());
  // After the restore to c3, retaking c30 stores the c3 state, and pages that only the old c30
  // image used are released.
  EXPECT_LT(store.stats().pages, held);
  EXPECT_EQ(scalar(*session->at("c30").value(), "SELECT sum(v) FROM t"), db::Value(int64_t{3}));

  ASSERT_TRUE(session->reset().ok());
  // Reset empties the store; an identical refill and checkpoint bring back exactly base pages, and
  // close() releases them again.
  EXPECT_EQ(store.stats().pages, 0u);
  fillRows(*session->live());
  ASSERT_TRUE(session->checkpoint("c1").ok());
  EXPECT_EQ(store.stats().pages, base);
  session->close();
  EXPECT_EQ(store.stats().pages, 0u);
}

TEST(Session, CopyOfAStateIsTheCallers) {
  auto session = newSession();
  exec(*session->live(), "CREATE TABLE a(x); INSERT INTO a VALUES (1)");
  ASSERT_TRUE(session->checkpoint("c1").ok());
  // Each copy, of the live state too, is a separate database: writes to it change neither the
  // checkpoint nor the live one, as the checks after the loop show.
  for (const char* state : {"c1", "@live", ""}) {
    auto copy = session->copyOf(state);
    ASSERT_TRUE(copy.ok()) << state;
    exec(*copy.value(), "INSERT INTO a VALUES (2); CREATE TABLE b(y)");
  }
  EXPECT_EQ(tables(*session->at("c1").value()), std::vector<std::string>{"a"});
  EXPECT_EQ(tables(*session->live()), std::vector<std::string>{"a"});
  EXPECT_EQ(scalar(*session->live(), "SELECT count(*) FROM a"), db::Value(int64_t{1}));
  EXPECT_TRUE(tables(*session->copyOf("@empty").value()).empty());
  EXPECT_EQ(session->copyOf("c2").error(), "state_unknown");
  // The checkpoint's image has the same size as a fresh snapshot of the unchanged live database.
  EXPECT_EQ(session->snapshotOf("c1").value()->size(), session->live()->snapshot()->size());
}

TEST(SessionConcurrency, TwoSessionsCheckpointAtOnceIntoOneStore) {
  auto store = db::PageStore::create();
  // One store for both sessions; identical fills give equal pages that the store keeps once.
  std::vector<std::shared_ptr<Session>> sessions = {newSession(store), newSession(store)};
  // Both start from the same rows, so their pages meet in the store.
  for (auto& session : sessions) fillRows(*session->live());

  constexpr int kCells = 25;
  std::vector<std::thread> threads;
  std::vector<std::string> failures(sessions.size());
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    // Each thread keeps its first failure in its own slot and stops its loop there, so no gtest
    // assertion runs on these threads.
    threads.emplace_back([&, s] {
      Session& session = *sessions[s];
      for (int cell = 1; cell <= kCells && failures[s].empty(); ++cell) {
        const std::string id = "c" + std::to_string(cell);
        // Session 0 updates ids 100 to 2500 and session 1 ids 5100 to 7500, so the two never touch
        // the same row.
        const int row = static_cast<int>(s) * 5000 + cell * 100;
        auto ran = session.live()->exec("UPDATE t SET v = 1 WHERE id = " + std::to_string(row));
        if (ran.error) failures[s] = ran.error->message;
        if (!session.checkpoint(id).ok()) failures[s] = "checkpoint " + id;
        // Now and then back to an earlier cell, and the same cell run again.
        if (cell % 5 == 0 && !session.restore("c" + std::to_string(cell - 2)).ok()) failures[s] = "restore";
        if (cell % 5 == 0 && !session.checkpoint(id).ok()) failures[s] = "again " + id;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& failure : failures) EXPECT_EQ(failure, "");

  // What each checkpoint shows is the sum of the updates before it, less those that a
  // restore undid: cells 5k-1 and 5k ran, then the state of cell 5k-2 was taken again as 5k.
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    for (int cell : {1, 4, 5, 12, kCells}) {
      // For cell 12: twelve updates ran, and the restores at cells 5 and 10 each undid two, giving
      // 12 - 2*2 = 8.
      int expected = cell - 2 * (cell / 5);
      auto inspected = sessions[s]->at("c" + std::to_string(cell));
      ASSERT_TRUE(inspected.ok());
      EXPECT_EQ(scalar(*inspected.value(), "SELECT sum(v) FROM t"), db::Value(int64_t{expected}))
          << "session " << s << " cell " << cell;
    }
  }
  for (auto& session : sessions) session->close();
  // Closing both sessions frees every page, those they shared included.
  EXPECT_EQ(store->stats().pages, 0u);
}

}  // namespace
}  // namespace tovrel::app
