// Directory listings for the page's file chooser (POST /api/list-dir in serve mode).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace tovrel::shell::http {

// The user's home directory: $HOME when it is an absolute path, else the password database's
// entry, else "/".
std::string homeDirectory();

// Lists the directory at path (absolute; the empty path means the home directory) as
//   {"path": absolute path with symbolic links resolved, "parent": its parent ("" at "/"),
//    "home": homeDirectory(), "entries": [{"name", "dir": bool, "size": bytes}]}
// with directories first, then by name ignoring ASCII case; names beginning with "." are left
// out. "dir" and "size" follow symbolic links; size is 0 for anything but a regular file.
// Fails with the system's message ("No such file or directory", "Permission denied", ...).
Result<nlohmann::json> listDirectory(std::string_view path);

}  // namespace tovrel::shell::http
