// Key check: whether a column's values allow it to become a table's primary key.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/db/db.h"
#include "core/result.h"

namespace tovrel::db {

struct KeyCheck {
  bool ok = false;        // the column can be the key
  std::string code;       // "pk_empty" or "pk_not_unique"; omitted when empty
  std::string duplicate;  // a repeated value in its display form; omitted when empty
  int64_t count = 0;      // rows without a value, or occurrences of duplicate; omitted when 0

  bool operator==(const KeyCheck&) const = default;
};

void to_json(nlohmann::json& out, const KeyCheck& check);

// Answers pk_empty with the number of NULL or empty-text values, else pk_not_unique with
// one repeated value and its number of occurrences, else ok. Fails with
// `unknown column "name"` when the table exists but has no such column, and with SQLite's
// message when a query fails (an unknown table among them).
// Holds the DB lock for its whole run.
Result<KeyCheck> checkKey(Db& db, std::string_view table, std::string_view column);

}  // namespace tovrel::db
