// Whole-file reading and writing for the application's own files (documents, the crash
// backup, the recent list). Errors are the system's text with the operation and the path,
// for example "open /x/y.tovrel: No such file or directory".
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tovrel::app {

// The whole content of the file. Reading a directory fails ("read PATH: Is a directory");
// special files are refused so that a named pipe cannot block the caller.
Result<std::string> ReadWholeFile(const std::filesystem::path& path);

// At most maxBytes from the start of a regular file; nothing on any failure.
std::optional<std::string> ReadFilePrefix(const std::filesystem::path& path, size_t maxBytes);

// Creates or truncates the file (new files get `mode`, less the umask) and writes bytes.
Result<void> WriteWholeFile(const std::filesystem::path& path, std::string_view bytes,
                            mode_t mode);

// Writes bytes to path + ".tmp" and renames that over path, so the file holds either its
// old content or the new one, never a part. A leftover temporary file is replaced; after
// a failure the temporary file is removed (a killed process may leave one behind).
Result<void> ReplaceFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

// Creates the directory and its missing parents, each with mode 0755.
Result<void> MakeDirectories(const std::filesystem::path& dir);

// Removes the file; a missing file is no error.
Result<void> RemoveFile(const std::filesystem::path& path);

}  // namespace tovrel::app
