// Paging by key: the way to a page far into a table that does not step over every row before
// it, as OFFSET does (a page at offset m costs O(m) with OFFSET). Browse uses it where the
// order of the rows allows: a table whose rows come in rowid order (unsorted, or sorted by
// its INTEGER PRIMARY KEY).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace tovrel::db {

// Below this offset OFFSET steps over fewer rows than the look-ups below cost.
inline constexpr int64_t kKeyPagingFrom = 10'000;

// A query that gives the rows of one page without OFFSET over the rows before it.
struct KeyedPage {
  std::string sql;
  bool reversed = false;  // the query gives the page's rows last row first
};

// For the page of `rows` rows at `skip` (0 <= skip < total) of `table` in the order that
// "SELECT * FROM table [ORDER BY orderColumn [DESC]]" gives, a query giving the same rows:
// - rowids without gaps (count = max - min + 1): the page's first rowid is known, so the
//   query starts there ("WHERE rowid >= …"), whatever the offset;
// - otherwise, on the back half of the table, the query reads from the other end, with the
//   (smaller) offset counted from there, and gives the rows reversed.
// Nothing (nullopt) when skip is below kKeyPagingFrom, when the rows do not come in rowid
// order (a view, a WITHOUT ROWID table, a sort by any other column, a scan of an index), when
// the rowid has no name free of the table's columns, when plain OFFSET is as cheap, or when a
// look-up fails: the caller then runs the plain query.
// REQUIRES: the DB lock is held; conn is not null.
std::optional<KeyedPage> keyedPageQuery(sqlite3* conn, std::string_view table, std::string_view orderColumn,
                                        bool descending, int64_t skip, int64_t rows, int64_t total);

}  // namespace tovrel::db
