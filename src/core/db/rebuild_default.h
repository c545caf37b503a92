// Default expressions in rebuild scripts. SQLite reports a column's default as written but
// without the parentheses that an expression needs after DEFAULT: "DEFAULT (datetime('now'))"
// reads back as "datetime('now')", which does not parse as a bare default.
#pragma once

#include <string>
#include <string_view>

namespace tovrel::db {

// The default as it may follow DEFAULT in a column definition: bare when it is a single
// literal (a number with an optional sign, a string, a blob, NULL, TRUE, CURRENT_DATE, ...)
// or a single name, which SQLite reads as text; otherwise in parentheses.
std::string defaultExpression(std::string_view stored);

}  // namespace tovrel::db
