/*
 * Finds the helper executable: a non-empty kHelperEnv variable wins; otherwise the helper beside
 * the resolved /proc/self/exe, then under kInstalledHelperDir relative to it. execGoWorker
 * replaces this process with that helper running "gocell-worker".
 */
#include "core/gocell/helper_path.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace tovrel::gocell {

// Falls back to argv0 when the /proc link cannot be read.
std::string ownExecutable(const std::string& argv0) {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || self.empty()) return argv0;
  return self.string();
}

Result<std::string> helperPath() {
  if (const char* named = std::getenv(kHelperEnv); named != nullptr && named[0] != '\0') return std::string(named);
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail("cannot find the executable's directory: " + error.message());
  return helperBeside(self).string();
}

std::filesystem::path helperBeside(const std::filesystem::path& executable) {
  std::filesystem::path beside = executable.parent_path() / kHelperName;
  std::error_code error;
  if (std::filesystem::exists(beside, error)) return beside;
  std::filesystem::path installed = (executable.parent_path() / kInstalledHelperDir / kHelperName).lexically_normal();
  if (std::filesystem::exists(installed, error)) return installed;
  // When neither file exists, the path beside the executable is returned, so a later start fails
  // naming it.
  return beside;
}

int execGoWorker() {
  auto helper = helperPath();
  if (!helper) {
    std::cerr << "TovrelKit: " << helper.error() << "\n";
    return 1;
  }
  const std::string& path = helper.value();
  char subcommand[] = "gocell-worker";
  char* argv[] = {const_cast<char*>(path.c_str()), subcommand, nullptr};
  // execv returns only on failure and does no PATH lookup, so the lines below run only then.
  execv(path.c_str(), argv);
  std::cerr << "TovrelKit: cannot start the Go helper " << path << ": " << std::strerror(errno) << "\n";
  return 1;
}

}  // namespace tovrel::gocell
