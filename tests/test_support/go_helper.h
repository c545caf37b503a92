// The Go helper executable for tests that run real Go cells: $TOVRELKIT_HELPER, which the
// Makefile's test targets set to build/tovrelkit-helper.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tovrel::test_support {

// The helper's path; the calling test fails (not skips) when it is missing, so a run without
// the helper cannot pass silently.
inline std::string GoHelper() {
  const char* path = std::getenv("TOVRELKIT_HELPER");
  if (path == nullptr || path[0] == '\0' || !std::filesystem::exists(path)) {
    ADD_FAILURE() << "TOVRELKIT_HELPER must name the built Go helper (make build/tovrelkit-helper)";
    return {};
  }
  return path;
}

}  // namespace tovrel::test_support
