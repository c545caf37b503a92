// The table constraints that a rebuild carries over from the old table: foreign keys and
// UNIQUE constraints, read from SQLite's pragmas and written back as constraint texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

struct sqlite3;

namespace tovrel::db {

// One foreign-key constraint of a table.
struct FkDef {
  std::vector<std::string> from;  // the referencing columns
  std::vector<std::string> to;    // the referenced columns; empty: the referenced table's key
  std::string table;              // the referenced table
  std::string upd;                // ON UPDATE action as SQLite reports it, e.g. "NO ACTION"
  std::string dele;               // ON DELETE action

  // The table-constraint text: FOREIGN KEY (from) REFERENCES table [(to)] [ON UPDATE upd]
  // [ON DELETE dele]; the actions are left out when empty or NO ACTION.
  std::string sql() const;

  bool operator==(const FkDef&) const = default;
};

// The table's foreign-key constraints in the order SQLite numbers them, each with its
// columns in order.
// REQUIRES: the DB lock is held; conn is not null.
Result<std::vector<FkDef>> foreignKeyList(sqlite3* conn, std::string_view table);

// "UNIQUE (a, b)" for every UNIQUE constraint of the table, except a single-column one on
// singleKeyColumn (the key makes it redundant). singleKeyColumn may be empty.
// REQUIRES: the DB lock is held; conn is not null.
Result<std::vector<std::string>> uniqueDefs(sqlite3* conn, std::string_view table, std::string_view singleKeyColumn);

}  // namespace tovrel::db
