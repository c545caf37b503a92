// A cell's source bytes: kept whole, or as the text before and after its body.
#include "core/document/document.h"

namespace tovrel::document {

// Reserves the exact size, so the single append does not reallocate.
std::string Cell::raw() const {
  std::string out;
  out.reserve(rawSize());
  appendRaw(out);
  return out;
}

std::size_t Cell::rawSize() const { return rawAroundBody_ ? rawText_.size() + body.size() : rawText_.size(); }

// The split form puts the current body between the first rawBeforeSize_ bytes and the rest.
// rawText_ "```sql\n```\n" with 7 before and body "x\n" gives "```sql\nx\n```\n".
void Cell::appendRaw(std::string& out) const {
  if (!rawAroundBody_) {
    out.append(rawText_);
    return;
  }
  const std::string_view around(rawText_);
  out.append(around.substr(0, rawBeforeSize_));
  out.append(body);
  out.append(around.substr(rawBeforeSize_));
}

void Cell::setRaw(std::string bytes) {
  rawText_ = std::move(bytes);
  rawBeforeSize_ = 0;
  rawAroundBody_ = false;
}

// rawBeforeSize_ marks where the body goes inside rawText_.
void Cell::setRawAroundBody(std::string_view before, std::string_view after) {
  rawText_.reserve(before.size() + after.size());
  rawText_.assign(before);
  rawText_.append(after);
  rawBeforeSize_ = before.size();
  rawAroundBody_ = true;
}

// Stores raw(), built from the current body, as whole bytes, so it must run before the body
// changes. A cell already whole is left as it is.
void Cell::keepRawApart() {
  if (rawAroundBody_) setRaw(raw());
}

}  // namespace tovrel::document
