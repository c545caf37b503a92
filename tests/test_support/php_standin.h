// The WASI stand-in of the PHP module for tests that run PHP cells: $TOVRELKIT_PHP_STANDIN,
// which the Makefile's test targets set to build/php-standin.wasm (tests/php_standin).
// Installing it means copying it to the module's name in a runtime folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tovrel::test_support {

// The stand-in's path; the calling test fails (not skips) when it is missing.
inline std::string PhpStandIn() {
  const char* path = std::getenv("TOVRELKIT_PHP_STANDIN");
  if (path == nullptr || path[0] == '\0' || !std::filesystem::exists(path)) {
    ADD_FAILURE() << "TOVRELKIT_PHP_STANDIN must name the PHP stand-in (make build/php-standin.wasm)";
    return {};
  }
  return path;
}

// Puts the stand-in into runtimeDir as the installed module.
inline void InstallPhpStandIn(const std::filesystem::path& runtimeDir) {
  std::filesystem::create_directories(runtimeDir);
  std::filesystem::copy_file(PhpStandIn(), runtimeDir / "php-cgi-8.2.6.wasm",
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace tovrel::test_support
