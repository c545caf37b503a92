// Where the Go helper executable (tovrelkit-helper) is found, and the worker entry that
// replaces this process with it.
#pragma once

#include <filesystem>
#include <string>

#include "core/result.h"

namespace tovrel::gocell {

// The environment variable that names the helper executable instead of the default place.
inline constexpr const char* kHelperEnv = "TOVRELKIT_HELPER";
inline constexpr const char* kHelperName = "tovrelkit-helper";

// The folder of the installed helper relative to the executable's folder: /usr/bin/tovrelkit
// finds it in /usr/lib/tovrelkit (the Debian package's layout, kept for any prefix).
inline constexpr const char* kInstalledHelperDir = "../lib/tovrelkit";

// The helper's path: $TOVRELKIT_HELPER when set and not empty, else helperBeside of this
// process's executable. Fails only when neither can be had; whether the file exists is left to
// the caller that starts it.
Result<std::string> helperPath();

// The helper of an executable: "tovrelkit-helper" beside it (a build tree) when that file
// exists, else the installed place kInstalledHelperDir when that exists, else the path beside
// it (so that the error of a failed start names where it was looked for first).
std::filesystem::path helperBeside(const std::filesystem::path& executable);

// The full path of this process's executable, or argv0 when the system does not report it.
std::string ownExecutable(const std::string& argv0);

// The body of `tovrelkit --gocell-worker`: executes `<helper> gocell-worker` in place of this
// process, keeping the standard streams and the environment. Returns only on failure, after
// writing the reason to standard error; the value is the process's exit status (1).
int execGoWorker();

}  // namespace tovrel::gocell
