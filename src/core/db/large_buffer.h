// Advice to the operating system about large byte buffers (snapshot images, database
// images) that are about to be filled in one go.
#pragma once

#include <cstddef>

namespace tovrel::db {

// Buffers at least this large are worth advising.
inline constexpr std::size_t kLargeBuffer = 4u << 20;

// Asks for huge pages on the not yet touched buffer, so that filling it takes a few
// hundred page faults instead of one per 4 KiB page. Only advice: nothing happens where the
// system offers none (then this is a no-op), and the buffer's contents are unaffected.
void adviseHugePages(void* data, std::size_t size);

}  // namespace tovrel::db
