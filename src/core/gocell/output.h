// The collection of one evaluation's output: consecutive printed texts merge into one log
// entry, one trailing line feed is dropped at the end, and the whole output of an evaluation
// is bounded (a cell that prints without end must not flood the application).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/gocell/records.h"

namespace tovrel::gocell {

// At most this much output is kept per evaluation: the bytes of printed text plus the
// encoded size of displayed values.
inline constexpr size_t kMaxOutputBytes = size_t(1) << 20;
// The log line that ends the output of an evaluation that went past the bound.
inline constexpr const char* kOutputCutNotice = "[output cut: the cell wrote more than 1 MiB]";

class LogCollector {
 public:
  explicit LogCollector(size_t maxBytes = kMaxOutputBytes) : maxBytes_(maxBytes) {}

  // Adds one entry as the worker sent it; encodedBytes is the size of the message that
  // carried it (counted for entries that are not printed text). Past the bound the entry is
  // cut (text) or dropped (anything else), the notice line is added once, and every later
  // entry is dropped.
  void add(Entry entry, size_t encodedBytes);

  // The entries collected, each printed text with one trailing line feed removed.
  std::vector<Entry> finish() &&;

  bool cut() const { return cut_; }

 private:
  void append(Entry entry);  // merges consecutive printed texts
  void addNotice();

  size_t maxBytes_;
  size_t used_ = 0;
  bool cut_ = false;
  std::vector<Entry> logs_;
};

// A printed-text entry: level "log" with the one value {"t": "prim", "v": text, "kind": "string"}.
Entry printedEntry(std::string text);

}  // namespace tovrel::gocell
