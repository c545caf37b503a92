#include "app/notebook/session.h"

#include <gtest/gtest.h>

namespace tovrel::app {
namespace {

std::shared_ptr<Session> newSession() {
  auto created = Session::create();
  EXPECT_TRUE(created.ok());
  return created.value();
}

// The names of the tables of a database, in name order.
std::vector<std::string> tables(db::Db& database) {
  auto out = database.query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", {});
  EXPECT_FALSE(out.error) << out.error->message;
  std::vector<std::string> names;
  for (const auto& row : out.result.rows) names.push_back(std::get<std::string>(row[0]));
  return names;
}

void exec(db::Db& database, const std::string& sql) {
  auto out = database.exec(sql);
  ASSERT_FALSE(out.error) << out.error->message;
}

TEST(Session, CheckpointIsInspectedAsItWasTaken) {
  auto session = newSession();
  exec(*session->live(), "CREATE TABLE a(x)");
  ASSERT_TRUE(session->checkpoint("c1").ok());
  exec(*session->live(), "CREATE TABLE b(x)");

  auto inspected = session->at("c1");
  ASSERT_TRUE(inspected.ok());
  EXPECT_EQ(tables(*inspected.value()), std::vector<std::string>{"a"});
  EXPECT_EQ(tables(*session->live()), (std::vector<std::string>{"a", "b"}));

  // The same state gives the cached inspection database until its checkpoint is replaced.
  EXPECT_EQ(session->at("c1").value(), inspected.value());
  ASSERT_TRUE(session->checkpoint("c1").ok());
  auto renewed = session->at("c1");
  ASSERT_TRUE(renewed.ok());
  EXPECT_EQ(tables(*renewed.value()), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(inspected.value()->exec("SELECT 1").error) << "the replaced inspection database is closed";
}

TEST(Session, StateNames) {
  auto session = newSession();
  exec(*session->live(), "CREATE TABLE t(x)");
  EXPECT_EQ(session->at("").value(), session->live());
  EXPECT_EQ(session->at("@live").value(), session->live());
  EXPECT_TRUE(tables(*session->at("@empty").value()).empty());
  for (const char* unknown : {"c9", "@nothing"}) {
    auto at = session->at(unknown);
    ASSERT_FALSE(at.ok());
    EXPECT_EQ(at.error(), "state_unknown");
    auto image = session->snapshotOf(unknown);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error(), "state_unknown");
  }
  EXPECT_TRUE(session->snapshotOf("@empty").value()->empty());
  EXPECT_FALSE(session->snapshotOf("@live").value()->empty());
}

TEST(Session, RestoreKeepsTheDatabaseObjectAndRefusesUnknownStates) {
  auto session = newSession();
  auto live = session->live();
  exec(*live, "CREATE TABLE t(x); INSERT INTO t VALUES (1)");
  ASSERT_TRUE(session->checkpoint("c1").ok());
  exec(*live, "INSERT INTO t VALUES (2)");

  for (const char* unknown : {"never", "@live", ""}) {
    auto restored = session->restore(unknown);
    ASSERT_FALSE(restored.ok()) << unknown;
    EXPECT_EQ(restored.error(), "state_unknown");
  }
  EXPECT_EQ(live->query("SELECT count(*) FROM t", {}).result.rows[0][0], db::Value(int64_t{2}));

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

  ASSERT_TRUE(session->reset().ok());
  EXPECT_NE(session->live(), before);
  EXPECT_TRUE(tables(*session->live()).empty());
  EXPECT_EQ(session->at("c1").error(), "state_unknown");
  EXPECT_EQ(session->checkpointBytes(), 0u);
  // Holders of the old databases meet a closed database, not freed memory.
  EXPECT_TRUE(before->exec("SELECT 1").error);
  EXPECT_TRUE(inspected->exec("SELECT 1").error);
}

}  // namespace
}  // namespace tovrel::app
