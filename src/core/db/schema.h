// Schema inspection: the tables and views of a database with their columns, foreign keys
// and row counts, read from SQLite's catalogue (sqlite_schema) and its pragma functions.
// Works on any DB: the live database of a session or one opened from a snapshot.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/db/db.h"
#include "core/result.h"

namespace tovrel::db {

struct Column {
  std::string name;
  std::string type;                         // declared type as written, may be empty
  bool notNull = false;                     // declared NOT NULL
  int64_t primaryKey = 0;                   // 0 when not part of the key, else the 1-based position in it
  std::optional<std::string> defaultValue;  // JSON "default"; absent when there is none

  bool operator==(const Column&) const = default;
};

struct ForeignKey {
  std::string from;   // the referencing column of this table
  std::string table;  // the referenced table
  std::string to;     // the referenced column; empty means the referenced table's key

  bool operator==(const ForeignKey&) const = default;
};

struct Table {
  std::string name;
  std::string kind;                     // "table" or "view"
  std::vector<Column> columns;          // declaration order
  std::vector<ForeignKey> foreignKeys;  // one entry per referencing column
  int64_t rows = 0;                     // -1 when counting failed
  std::string sql;                      // the CREATE statement as stored, or empty
};

void to_json(nlohmann::json& out, const Column& column);
void to_json(nlohmann::json& out, const ForeignKey& foreignKey);
void to_json(nlohmann::json& out, const Table& table);

// Every table and view, tables first, each group ordered by name; SQLite's internal
// tables left out. A view whose query no longer works (its table was dropped) is kept
// with no columns, no foreign keys and rows -1. Fails with SQLite's message when the
// catalogue or a table's column or foreign-key query fails.
// Holds the DB lock for its whole run; no time limit.
Result<std::vector<Table>> schema(Db& db);

}  // namespace tovrel::db
