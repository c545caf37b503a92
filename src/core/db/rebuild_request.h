// The request of a table rebuild: which primary key, column types and foreign key the
// rebuilt table should have. Every member is optional; an absent one keeps what the table has.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/result.h"

namespace tovrel::db {

// A foreign key to set on one column, or to remove from it.
struct ForeignKeyChange {
  std::string column;  // the referencing column of the rebuilt table
  std::string table;   // the referenced table; empty removes the column's foreign key
  std::string to;      // the referenced column; empty means the referenced table's key

  bool operator==(const ForeignKeyChange&) const = default;
};

struct Rebuild {
  // Absent: keep the current key; empty: no key; a column name: that column alone.
  std::optional<std::string> primaryKey;
  // New declared types by column name; an empty type removes the column's type.
  std::optional<std::map<std::string, std::string>> types;
  std::optional<ForeignKeyChange> foreignKey;

  bool operator==(const Rebuild&) const = default;
};

// Reads a request as the front end sends it: {"primaryKey", "types", "foreignKey"}, each
// optional (a missing member and null mean absent; unknown members are ignored). Fails with
// a text naming the member that has the wrong shape. Never throws.
Result<Rebuild> rebuildFromJson(const nlohmann::json& json);

}  // namespace tovrel::db
