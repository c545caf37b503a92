// The table that the build writes (embed_assets.cmake generates embedded_assets.cc into the build
// directory). Only assets.cc reads it; everything else uses assets.h.
#pragma once

#include <cstddef>

namespace tovrel::shell::detail {

struct EmbeddedFile {
  const char* path;   // relative to the site root, NUL-terminated
  const char* begin;  // the bytes, [begin, end)
  const char* end;
};

extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

}  // namespace tovrel::shell::detail
