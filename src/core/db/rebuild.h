// Table rebuild scripts: SQLite cannot add or drop a primary key, change a column's type or
// add or drop a foreign key with ALTER TABLE, so these changes are written as a script that
// creates the table anew as <name>_neu, copies the rows, drops the old table, renames the new
// one and recreates the old table's indexes and triggers. The engine only writes the script;
// the user runs it as an SQL cell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/db/db.h"
#include "core/db/rebuild_request.h"
#include "core/result.h"

namespace tovrel::db {

// The statements of the rebuild script for `table` with the changes of `request`, each a
// complete statement with its semicolon. Fails with `unknown table "t"` for a table without
// columns, `unknown column "c"` for a request naming a column the table lacks, `invalid type
// "x"` for a requested type that is no plain SQL type name, or SQLite's message when a
// catalogue query fails. Holds the DB lock for its whole run.
Result<std::vector<std::string>> rebuildSql(Db& db, std::string_view table, const Rebuild& request);

// rebuildSql with only the primary key changed: `column` alone becomes the key, or the table
// loses its key when `column` is empty.
Result<std::vector<std::string>> primaryKeySql(Db& db, std::string_view table, std::string_view column);

}  // namespace tovrel::db
