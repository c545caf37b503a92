#include "core/db/statement.h"

#include <sqlite3.h>

#include <cmath>
#include <type_traits>

#include "core/db/attach_guard.h"
#include "core/db/datetime.h"
#include "core/db/split.h"
#include "core/db/unicode.h"
#include "core/text/quoted.h"
#include "core/time/duration.h"

namespace tovrel::db {
namespace {

using Clock = std::chrono::steady_clock;

// The progress handler runs every this many virtual-machine instructions: often enough to
// stop within milliseconds, rarely enough that reading the clock costs nothing measurable.
constexpr int kProgressInterval = 1000;

int interruptWhenPassed(void* deadline) { return static_cast<const Deadline*>(deadline)->passed() ? 1 : 0; }

bool isDateType(const char* declared) {
  if (declared == nullptr) return false;
  const std::string upper = upperCase(declared);
  return upper == "DATE" || upper == "DATETIME" || upper == "TIMESTAMP";
}

// The bytes of a TEXT or BLOB value; `data` is what sqlite3_value_text or _blob gave (read
// before the byte count, as SQLite asks).
std::string_view valueBytes(sqlite3_value* value, const void* data) {
  const int size = sqlite3_value_bytes(value);
  if (data == nullptr || size <= 0) return {};
  return std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Binds one value to parameter `index` (1-based); a message on failure.
std::optional<std::string> bindParam(sqlite3* conn, sqlite3_stmt* stmt, int index, const Param& param) {
  int rc = SQLITE_OK;
  std::optional<std::string> refusal;
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          rc = sqlite3_bind_null(stmt, index);
        } else if constexpr (std::is_same_v<T, int64_t>) {
          rc = sqlite3_bind_int64(stmt, index, value);
        } else if constexpr (std::is_same_v<T, double>) {
          rc = sqlite3_bind_double(stmt, index, value);
        } else if constexpr (std::is_same_v<T, bool>) {
          rc = sqlite3_bind_int64(stmt, index, value ? 1 : 0);
        } else if constexpr (std::is_same_v<T, std::string>) {
          rc = sqlite3_bind_text64(stmt, index, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        } else if constexpr (std::is_same_v<T, Bytes>) {
          // An empty byte list is an empty BLOB, not NULL: bind a zero-length blob.
          rc = value.data.empty()
                   ? sqlite3_bind_zeroblob(stmt, index, 0)
                   : sqlite3_bind_blob64(stmt, index, value.data.data(), value.data.size(), SQLITE_STATIC);
        } else if constexpr (std::is_same_v<T, DateTime>) {
          const std::string text = formatDateTimeParam(value);
          rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
          static_assert(std::is_same_v<T, Unsupported>);
          refusal = "parameter " + std::to_string(index) + ": unsupported value of kind " +
                    (value.kind.empty() ? std::string("unknown") : value.kind);
        }
      },
      param);
  if (refusal) return refusal;
  if (rc != SQLITE_OK) return cleanMessage(conn, rc);
  return std::nullopt;
}

// Everything about one run that the error path needs.
struct Run {
  sqlite3* conn;
  const Deadline* deadline;
  StatementOutcome outcome;

  // A failure of SQLite's call; `stepping` tells a step from a prepare.
  void fail(int rc, bool stepping) {
    Error error;
    if (deadline != nullptr && deadline->passed()) {
      error.code = "timeout";
      error.message = timeutil::formatDuration(deadline->limit());
    } else if (attachDeniedSince()) {
      // An ATTACH statement is refused while it is prepared; VACUUM INTO attaches its
      // target only while it runs, so a refusal while stepping is a VACUUM even when its
      // first word is glued to a name (vacuum"main"into'y.db').
      const bool vacuum = stepping || outcome.result.verb == "VACUUM";
      error.code = vacuum ? "vacuum_into_forbidden" : "attach_forbidden";
    } else {
      error.code = "sql";
      error.message = cleanMessage(conn, rc);
    }
    outcome.error = std::move(error);
  }
  void failWith(std::string message) {
    Error error;
    error.code = "sql";
    error.message = std::move(message);
    outcome.error = std::move(error);
  }
};

// Steps one prepared statement to its end, keeping at most kMaxRows rows. Returns the
// SQLite code of a failure, or SQLITE_OK.
int stepToEnd(sqlite3_stmt* stmt, StatementResult& result) {
  const int columnCount = sqlite3_column_count(stmt);
  std::vector<bool> dateTyped;
  for (int i = 0; i < columnCount; ++i) dateTyped.push_back(isDateType(sqlite3_column_decltype(stmt, i)));
  if (columnCount > 0) {
    result.hasRows = true;
    result.columns.clear();
    result.rows.clear();
    result.truncated = false;
    for (int i = 0; i < columnCount; ++i) {
      const char* name = sqlite3_column_name(stmt, i);
      result.columns.emplace_back(name == nullptr ? "" : name);
    }
  }
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc != SQLITE_ROW) return rc;
    if (columnCount == 0) continue;
    if (static_cast<int64_t>(result.rows.size()) == kMaxRows) {
      result.truncated = true;
      return SQLITE_OK;
    }
    Row row;
    row.reserve(static_cast<std::size_t>(columnCount));
    for (int i = 0; i < columnCount; ++i) {
      row.push_back(displayValue(stmt, i, dateTyped[static_cast<std::size_t>(i)]));
    }
    result.rows.push_back(std::move(row));
  }
}

}  // namespace

Deadline::Deadline(sqlite3* conn, std::chrono::milliseconds limit)
    : conn_(conn), end_(Clock::now() + limit), limit_(limit) {
  if (conn_ != nullptr) sqlite3_progress_handler(conn_, kProgressInterval, interruptWhenPassed, this);
}

Deadline::~Deadline() {
  if (conn_ != nullptr) sqlite3_progress_handler(conn_, 0, nullptr, nullptr);
}

bool Deadline::passed() const { return Clock::now() >= end_; }

StatementOutcome runStatement(sqlite3* conn, std::string_view sql, int64_t offset, const std::vector<Param>* params,
                              const Deadline* deadline) {
  Run run{conn, deadline, {}};
  StatementResult& result = run.outcome.result;
  result.statement = std::string(sql);
  result.offset = offset;
  if (auto verb = firstWords(sql, 1); !verb.empty()) result.verb = std::move(verb[0]);
  if (result.verb == "CREATE" || result.verb == "DROP" || result.verb == "ALTER") {
    ObjectRef object = objectOf(sql);
    result.object = std::move(object.kind);
    result.name = std::move(object.name);
  }
  if (std::string code = forbidden(sql); !code.empty()) {
    Error error;
    error.code = std::move(code);
    run.outcome.error = std::move(error);
    return std::move(run.outcome);
  }
  if (conn == nullptr) {
    run.failWith("database is closed");
    return std::move(run.outcome);
  }

  const int64_t changesBefore = sqlite3_total_changes64(conn);
  const Clock::time_point started = Clock::now();
  resetAttachDenied();

  // The text may hold several statements (a Query text); each runs to its end in order and
  // takes its parameters from the values not yet used. The result shows the rows of the
  // last statement that has result columns.
  std::size_t nextParam = 0;
  const char* rest = sql.data();
  const char* const end = sql.data() + sql.size();
  while (rest < end && !run.outcome.error) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(conn, rest, static_cast<int>(end - rest), &stmt, &tail);
    if (rc != SQLITE_OK) {
      run.fail(rc, false);
      break;
    }
    rest = tail;
    if (stmt == nullptr) break;  // only white space or comments were left

    const int wanted = sqlite3_bind_parameter_count(stmt);
    const std::size_t available = params == nullptr ? 0 : params->size() - nextParam;
    if (static_cast<std::size_t>(wanted) > available) {
      run.failWith("not enough parameter values: the statement has " + std::to_string(wanted) + " parameters, " +
                   std::to_string(available) + " values are left");
    }
    for (int i = 1; i <= wanted && !run.outcome.error; ++i) {
      if (auto refusal = bindParam(conn, stmt, i, (*params)[nextParam + static_cast<std::size_t>(i) - 1])) {
        run.failWith(std::move(*refusal));
      }
    }
    nextParam += static_cast<std::size_t>(wanted);
    if (!run.outcome.error) {
      rc = stepToEnd(stmt, result);
      if (rc != SQLITE_OK) run.fail(rc, true);
    }
    sqlite3_finalize(stmt);
  }

  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
  result.millis = static_cast<double>(elapsed.count()) / 1000.0;
  result.changes = sqlite3_total_changes64(conn) - changesBefore;
  if (!run.outcome.error && result.changes > 0 && (result.verb == "INSERT" || result.verb == "REPLACE")) {
    result.lastInsertId = sqlite3_last_insert_rowid(conn);
  }
  return std::move(run.outcome);
}

Value displayValue(sqlite3_stmt* stmt, int column) {
  return displayValue(stmt, column, isDateType(sqlite3_column_decltype(stmt, column)));
}

Value displayValue(sqlite3_stmt* stmt, int column, bool dateTyped) {
  // One column call, then the value's own accessors: they skip the per-call error
  // bookkeeping of sqlite3_column_*, which matters when reading 10,000 rows.
  sqlite3_value* value = sqlite3_column_value(stmt, column);
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return nullptr;
    case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_value_int64(value));
    case SQLITE_FLOAT: {
      const double real = sqlite3_value_double(value);
      // JSON has no infinity: carry it as text, the way SQLite itself prints it.
      if (std::isinf(real)) return std::string(real > 0 ? "Inf" : "-Inf");
      return real;
    }
    case SQLITE_TEXT: {
      const std::string_view text = valueBytes(value, sqlite3_value_text(value));
      if (dateTyped) return displayDateText(text);
      return std::string(text);
    }
    default: {  // SQLITE_BLOB
      const std::string_view blob = valueBytes(value, sqlite3_value_blob(value));
      if (isValidUtf8(blob)) return std::string(blob);
      return Blob{static_cast<int64_t>(blob.size())};
    }
  }
}

std::string cleanMessage(sqlite3* conn, int rc) {
  const char* generic = sqlite3_errstr(rc);
  const char* specific = conn == nullptr ? nullptr : sqlite3_errmsg(conn);
  std::string message = generic == nullptr ? "" : generic;
  if (specific != nullptr && message != specific) {
    message += ": ";
    message += specific;
  }
  constexpr std::string_view kLogicError = "SQL logic error: ";
  if (message.starts_with(kLogicError)) message.erase(0, kLogicError.size());
  // White space and a parenthesised number at the very end, e.g. " (1)".
  if (message.size() >= 3 && message.back() == ')') {
    std::size_t at = message.size() - 1;
    std::size_t digitsEnd = at;
    while (at > 0 && message[at - 1] >= '0' && message[at - 1] <= '9') --at;
    if (at < digitsEnd && at > 0 && message[at - 1] == '(') {
      std::size_t spaceEnd = at - 1;
      std::size_t cut = spaceEnd;
      while (cut > 0 && (message[cut - 1] == ' ' || (message[cut - 1] >= '\t' && message[cut - 1] <= '\r'))) {
        --cut;
      }
      if (cut < spaceEnd) message.erase(cut);
    }
  }
  return message;
}

std::string quoteIdent(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  out.push_back('"');
  return out;
}

std::string quoteForMessage(std::string_view text) { return text::quoted(text); }

}  // namespace tovrel::db
