// Info strings of embedded library blocks: white-space-separated name=value pairs.
#pragma once

#include <string>
#include <string_view>

namespace tovrel::document {

// The value of the last pair named `name` in `info` (a view into `info`); empty when there
// is none or the pair has no "=".
std::string_view infoValue(std::string_view info, std::string_view name);

// The info string written for an embedded block.
std::string embeddedInfo(std::string_view key, std::string_view sha);

}  // namespace tovrel::document
