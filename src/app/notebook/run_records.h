// The records in which the service answers cell runs. A failure of the cell's own code
// travels inside them (error); it is not a failure of the call.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/db/records.h"

namespace tovrel::db {
struct CsvResult;
}

namespace tovrel::app {

// runSql and Console: the results of the statements that ran and the error that stopped them.
struct SqlRun {
  std::vector<db::StatementResult> results;  // never null
  std::optional<db::Error> error;
};

// Query: one result and its error.
struct QueryRun {
  db::StatementResult result;
  std::optional<db::Error> error;
};

void to_json(nlohmann::json& out, const SqlRun& run);
void to_json(nlohmann::json& out, const QueryRun& run);

// The same JSON text as dumping to_json's tree, written directly: a run may carry 10,000 rows
// per statement, and building the tree first costs more than running the query. The binding
// prefers these over to_json.
std::string jsonText(const SqlRun& run);
std::string jsonText(const QueryRun& run);

}  // namespace tovrel::app
