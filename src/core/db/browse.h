// Table browsing: one page of a table's or view's rows, optionally ordered by a column.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/db/db.h"
#include "core/db/records.h"
#include "core/result.h"

namespace tovrel::db {

// Limits outside 1..kMaxBrowseLimit are replaced by kDefaultBrowseLimit.
inline constexpr int64_t kMaxBrowseLimit = 10'000;
inline constexpr int64_t kDefaultBrowseLimit = 100;

// One page of rows. JSON: every key of the result at the top level, plus `total` and the
// page's own `offset`, which replaces the result's.
struct Page {
  StatementResult result;  // the generated SELECT as run: verb SELECT, rows as display values
  int64_t total = 0;       // rows of the whole table
  int64_t offset = 0;      // the offset as it was asked for (even when negative)
};

void to_json(nlohmann::json& out, const Page& page);

// The rows of `table` (an exact, case-sensitive table or view name) from `offset` (0 when
// negative), at most `limit` of them (100 unless limit lies in 1..10,000), ordered by
// `orderColumn` when it is not empty, descending when `descending` is set.
// Fails with `unknown table "name"` for a name that is no table or view, else with the
// message of a failing query. Holds the DB lock for its whole run; no time limit.
Result<Page> browse(Db& db, std::string_view table, std::string_view orderColumn, bool descending, int64_t offset,
                    int64_t limit);

}  // namespace tovrel::db
