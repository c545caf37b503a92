// The CSV reader of the import: one pass over the text, fields kept as views.
//
// Rules: records end at a line feed (a carriage return right before it, or right before the
// end of the text, is dropped); fields are separated by the separator; a field may be
// enclosed in double quotes, inside which a doubled double quote stands for one and
// separators and line ends (CR LF included) are data; a double quote inside an unquoted
// field, or text after a closing quote, is an error; empty lines are skipped; records may
// have different numbers of fields (a non-empty line has at least one). With
// skipLeadingSpace, white space at the start of each field is ignored (never the separator
// itself, never a line feed).
//
// Errors name the place: "line 3, column 7: bare \" in non-quoted field" (lines and columns
// count from 1; columns count characters).
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tovrel::db {

struct CsvReaderOptions {
  // One character (its UTF-8 bytes); must not be empty, a double quote, CR or LF.
  std::string separator = ",";
  bool skipLeadingSpace = false;
};

using CsvRecord = std::span<const std::string_view>;

// The records read from one text. Fields are views into that text, or into storage owned
// here for quoted fields that held doubled quotes.
// REQUIRES: the text given to readCsv outlives this object. Move-only; moving keeps every
// view valid.
class CsvRecords {
 public:
  CsvRecords() = default;
  CsvRecords(CsvRecords&&) = default;
  CsvRecords& operator=(CsvRecords&&) = default;
  CsvRecords(const CsvRecords&) = delete;
  CsvRecords& operator=(const CsvRecords&) = delete;

  std::size_t size() const { return starts_.size() - 1 - first_; }
  bool empty() const { return size() == 0; }
  // REQUIRES: index < size().
  CsvRecord operator[](std::size_t index) const {
    std::size_t record = first_ + index;
    return {fields_.data() + starts_[record], starts_[record + 1] - starts_[record]};
  }
  // Leaves the first record out of this view (the header, once it has been read).
  // REQUIRES: !empty().
  void dropFirst() { ++first_; }

 private:
  friend class CsvParser;

  std::vector<std::string_view> fields_;
  std::vector<std::size_t> starts_{0};  // record i is fields_[starts_[i], starts_[i + 1])
  std::size_t first_ = 0;
  std::unique_ptr<char[]> unescaped_;  // the unescaped quoted fields that contained ""
};

// Reads every record of text.
[[nodiscard]] Result<CsvRecords> readCsv(std::string_view text, const CsvReaderOptions& options);

}  // namespace tovrel::db
