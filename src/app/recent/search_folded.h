// Case-insensitive substring search for the document search, without lower-casing the
// whole text first.
//
// A match is exactly what findBytes(text::lowerCase(text), needle, from) finds. That works
// without the lower-cased copy because lowerCase is local: the byte it writes at a position
// depends only on the bytes just before and after it. So a window of the text lower-cased
// with one byte of context on each side gives the same bytes as the whole text lower-cased.
// Candidates are found by comparing two ASCII bytes of the needle (ASCII bytes lower-case to
// ASCII bytes and nothing else does), 16 positions at a time, and only candidates are
// checked in full. A needle without any ASCII byte falls back to lower-casing the text.
//
// Not thread-safe: an instance keeps the text it searches and a scratch buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovrel::app {

class FoldedSearch {
 public:
  // `needle` is already lower-cased (text::lowerCase) and not empty.
  explicit FoldedSearch(std::string needle);

  // Sets the text that find() searches; it must stay valid until the next setText.
  void setText(std::string_view text);

  // The position of the first match at or after `from`, or npos.
  size_t find(size_t from);

 private:
  bool matchesAt(size_t position);

  std::string needle_;
  bool asciiNeedle_ = true;  // every byte of the needle is ASCII
  bool anchored_ = false;    // the needle has an ASCII byte to filter candidates on
  size_t firstAnchor_ = 0;   // offsets in the needle of its first and last ASCII byte
  size_t lastAnchor_ = 0;
  std::string_view text_;
  std::string lowered_;  // the whole text lower-cased, only when the needle is not anchored
  std::string window_;   // a candidate's window lower-cased
};

}  // namespace tovrel::app
