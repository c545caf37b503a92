// The permission bits tests compare: a file's mode and the process's umask.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace tovrel::test_support {

// The process's file mode creation mask (umask(2) can only be read by setting it).
inline mode_t currentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The permission bits (with set-id and sticky bits) of the file itself, not of a link's
// target; 0 and a test failure when the file cannot be inspected.
inline mode_t modeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

}  // namespace tovrel::test_support
