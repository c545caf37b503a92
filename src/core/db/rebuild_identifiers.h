// Names in rebuild scripts: identifiers bare where that reads the same to SQLite and quoted
// otherwise, so that scripts stay readable for the user who runs them; requested column types,
// which go into the script as written, checked to be nothing but a type name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovrel::db {

// The name left bare when it is not empty, consists only of ASCII letters, digits and
// underscores, does not begin with a digit and is no SQL keyword; otherwise in double quotes
// with inner double quotes doubled.
std::string quoteIdentIfNeeded(std::string_view name);

// True for a plain SQL type name: words that are no SQL keyword, optionally followed by one
// or two signed numbers in parentheses ("TEXT", "VARCHAR(20)", "DECIMAL(10, 2)",
// "UNSIGNED BIG INT"), blanks around it allowed. Anything else could add constraints,
// clauses or statements.
bool isPlainTypeName(std::string_view type);

// Each name through quoteIdentIfNeeded.
std::vector<std::string> quoteAll(const std::vector<std::string>& names);

// The texts joined by separator.
std::string joinTexts(const std::vector<std::string>& texts, std::string_view separator);

}  // namespace tovrel::db
