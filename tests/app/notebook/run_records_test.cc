/*
 * Checks that the direct JSON writers for SqlRun and QueryRun produce exactly the text that
 * building an nlohmann::json tree with to_json and dumping it produces. The sample result mixes
 * integer, text with escaped bytes, double (one infinite), blob, null and boolean values, plus a
 * truncated flag and counters. The sample error carries parameters, a statement and a span.
 */
#include "app/notebook/run_records.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/binding/binding.h"

namespace tovrel::app {
namespace {

db::StatementResult sampleResult() {
  db::StatementResult result;
  result.statement = "SELECT * FROM \"t\"\n";
  result.offset = 12;
  result.verb = "SELECT";
  result.hasRows = true;
  result.columns = {"id", "name", "price", "data", "ok"};
  result.rows = {
      {int64_t{1}, std::string("Ann \xE2\x80\x94 \"q\""), 1.5, db::Blob{4}, nullptr},
      {int64_t{-9}, std::string("bad \xFF byte"), std::numeric_limits<double>::infinity(), nullptr, true},
  };
  result.truncated = true;
  result.changes = 3;
  result.lastInsertId = 7;
  result.millis = 0.125;
  return result;
}

db::Error sampleError() {
  db::Error error;
  error.code = "pk_not_unique";
  error.message = "id";
  error.params = {{"column", "id"}, {"value", "7"}, {"n", 2}};
  error.statement = "INSERT INTO t VALUES (1)";
  error.offset = 40;
  error.length = 24;
  return error;
}

// The direct writer is only an optimisation: its text must be what dumping the tree gives,
// for every shape the front end reads.
TEST(RunRecords, DirectJsonTextEqualsTheTreeDump) {
  // Only verb, object and name are set here, so the writers also meet the default value of every
  // other field.
  db::StatementResult empty;
  empty.verb = "CREATE";
  empty.object = "TABLE";
  empty.name = "t";
  SqlRun runs[] = {
      SqlRun{},
      SqlRun{{sampleResult(), empty}, std::nullopt},
      SqlRun{{empty}, sampleError()},
  };
  for (const SqlRun& run : runs) {
    nlohmann::json tree;
    to_json(tree, run);
    EXPECT_EQ(jsonText(run), dumpJson(tree));
    EXPECT_EQ(encodeValue(run), dumpJson(tree));
  }
  QueryRun queries[] = {QueryRun{sampleResult(), std::nullopt}, QueryRun{db::StatementResult{}, sampleError()}};
  for (const QueryRun& query : queries) {
    nlohmann::json tree;
    to_json(tree, query);
    EXPECT_EQ(jsonText(query), dumpJson(tree));
  }
  // Pinning the literal text means the two writers cannot agree on a wrong form; for an empty run,
  // error comes before results.
  EXPECT_EQ(jsonText(SqlRun{}), R"({"error":null,"results":[]})");
}

}  // namespace
}  // namespace tovrel::app
