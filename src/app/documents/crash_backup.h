// The crash backup: one per-user file in which the front end keeps the unsaved state of its
// open documents. The text is stored and returned unchanged; nothing here looks inside.
// backupPath empty means there is no crash backup: saving and clearing then succeed
// without effect and loading answers the empty text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tovrel::app {

// Writes the text (mode 0600; missing directories 0755) through backupPath + ".tmp" and a
// rename. The empty text means nothing needs keeping: the file is removed.
Result<void> saveBackup(const std::filesystem::path& backupPath, std::string_view text);

// The stored text; empty when there is none or it cannot be read.
std::string loadBackup(const std::filesystem::path& backupPath);

// Removes the file; a missing file is no error.
Result<void> clearBackup(const std::filesystem::path& backupPath);

}  // namespace tovrel::app
