// Reading back the database file a PHP run hands back. The file comes raw from a script: after
// a run stopped in the middle of a transaction it holds uncommitted pages with a hot journal
// beside it, a script may have switched it to WAL mode, or written any bytes at all. Only a
// sound database comes back: SQLite opens the file first (rolling back a hot journal), the
// file goes back to a rollback journal (folding in a WAL), and quick_check must pass.
#pragma once

#include <optional>
#include <string>

#include "core/db/db.h"
#include "core/result.h"

namespace tovrel::phpcell {

// The start of the error text of a database file that is not sound.
inline constexpr const char* kDamagedDatabase = "the database file was damaged";

// The database at path when it differs from handedIn: none when the file is missing or holds
// the same bytes (also after a rolled-back journal). Fails with kDamagedDatabase and the cause
// when the file, its journal or WAL is no regular file, or the file is no sound database.
Result<std::optional<db::Image>> readBackDatabase(const std::string& path, const db::Image& handedIn);

}  // namespace tovrel::phpcell
