// Several threads work on one DB at once: every answer must be well-formed and the database
// intact afterwards. Also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/db/db.h"

namespace tovrel::db {
namespace {

// Four threads share one Db. One inserts two rows per call, one reads a count with a bound
// parameter, one snapshots and opens each image, and one restores the empty base snapshot 15
// times. Each call's answer must be whole: two results, one change, a row id, and the parameter
// echoed back.
TEST(ConcurrencyTest, ParallelCallsAreSerialised) {
  auto opened = Db::open();
  ASSERT_TRUE(opened);
  Db& db = **opened;
  ASSERT_FALSE(db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)").error);
  auto base = db.snapshot();
  ASSERT_TRUE(base);

  constexpr int kRounds = 60;
  // The lambdas run on several threads, so failures are counted atomically and checked only after
  // every thread has joined.
  std::atomic<int> failures{0};
  const auto check = [&failures](bool ok) {
    if (!ok) failures.fetch_add(1);
  };
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    for (int i = 0; i < kRounds; ++i) {
      ExecOutcome outcome = db.exec("INSERT INTO t(v) VALUES ('a'); INSERT INTO t(v) VALUES ('b');");
      check(!outcome.error && outcome.results.size() == 2 && outcome.results[1].changes == 1 &&
            outcome.results[1].lastInsertId > 0);
    }
  });
  threads.emplace_back([&] {
    for (int i = 0; i < kRounds; ++i) {
      QueryOutcome outcome = db.query("SELECT count(*), ? FROM t", {int64_t{i}});
      check(!outcome.error && outcome.result.rows.size() == 1 &&
            std::holds_alternative<int64_t>(outcome.result.rows[0][0]) &&
            outcome.result.rows[0][1] == Value(int64_t{i}));
    }
  });
  threads.emplace_back([&] {
    for (int i = 0; i < kRounds; ++i) {
      auto image = db.snapshot();
      check(image.ok() && !image->empty());
      if (image.ok()) check(Db::fromSnapshot(*image).ok());
    }
  });
  threads.emplace_back([&] {
    for (int i = 0; i < kRounds / 4; ++i) {
      check(db.restore(*base).ok());
      // Base still holds table t, and isEmpty must be false straight after restoring it.
      check(!db.isEmpty());
    }
  });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);

  // After all the overlapping writes and restores, SQLite must find the file consistent.
  QueryOutcome integrity = db.query("PRAGMA integrity_check", {});
  ASSERT_FALSE(integrity.error.has_value());
  EXPECT_EQ(integrity.result.rows[0][0], Value(std::string("ok")));
}

}  // namespace
}  // namespace tovrel::db
