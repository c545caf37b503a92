// A fresh in-memory database for a test, filled by a script of statements.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "core/db/db.h"

namespace tovrel::test_support {

// Opens a database and runs sql in it; a failure of either fails the test.
inline std::unique_ptr<db::Db> openWith(std::string_view sql) {
  auto opened = db::Db::open();
  EXPECT_TRUE(opened.ok()) << opened.error();
  db::ExecOutcome outcome = (*opened)->exec(sql);
  EXPECT_FALSE(outcome.error) << outcome.error->message;
  return std::move(opened).value();
}

}  // namespace tovrel::test_support
