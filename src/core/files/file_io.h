// The file layer: whole-file reading and writing for every file the program keeps (documents,
// the crash backup, the recent list, the desktop files, the library cache). Errors are the
// system's text with the operation and the path (systemError), for example
// "open /x/y.tovrel: No such file or directory".
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tovrel::files {

// The whole content of the file. Reading a directory fails ("read PATH: Is a directory");
// special files are refused so that a named pipe cannot block the caller.
Result<std::string> readWholeFile(const std::filesystem::path& path);

// At most maxBytes from the start of a regular file; nothing on any failure.
std::optional<std::string> readFilePrefix(const std::filesystem::path& path, size_t maxBytes);

// Creates or truncates the file (new files get `mode`, less the umask) and writes bytes.
Result<void> writeWholeFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

// Writes bytes to path + ".tmp" and renames that over path, so the file holds either its
// old content or the new one, never a part. A leftover temporary file is replaced; after
// a failure the temporary file is removed (a killed process may leave one behind).
// REQUIRES: one writer of path at a time (two writers would share the temporary file).
Result<void> replaceFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

// As replaceFile, for a file that several threads or processes may replace at once: each
// writer uses a temporary file of its own with a unique name in the same folder
// (path + "." + random hex + ".tmp", created with O_EXCL|O_NOFOLLOW), so the file ends up
// holding one writer's bytes, whole. The temporary file is removed after a failure.
Result<void> replaceSharedFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

// Creates the directory and its missing parents, each with mode 0755.
Result<void> makeDirectories(const std::filesystem::path& dir);

// Removes the file; a missing file is no error.
Result<void> removeFile(const std::filesystem::path& path);

}  // namespace tovrel::files
