// exportTable: every row of a table or view written as CSV.
#pragma once

#include <string_view>

#include "core/db/csv_sink.h"
#include "core/db/db.h"
#include "core/result.h"

namespace tovrel::db {

// Writes the column names and all rows of the table or view `name` (display values, no row
// or time limit) to sink, holding the DB lock for the whole run. Fails with
// `unknown table "name"` when no table or view has that name, with SQLite's (cleaned)
// message when reading fails, and with the sink's error when writing fails (bytes already
// written stay written).
Result<void> exportTable(Db& db, std::string_view name, ByteSink& sink, char separator, bool excel);

}  // namespace tovrel::db
