/*
 * Keeps the crash backup file: it saves text to it, reads it back and removes it. An empty backup
 * path makes every operation a no-op, and saving empty text removes the file instead.
 */
#include "app/crash_backup.h"

#include "core/files/file_io.h"

namespace tovrel::app {

Result<void> SaveBackup(const std::filesystem::path& backupPath, std::string_view text) {
  if (backupPath.empty()) return {};
  if (text.empty()) return ClearBackup(backupPath);
  Result<void> made = files::MakeDirectories(backupPath.parent_path());
  if (!made) return made;
  // Mode 0600 leaves the backup readable by its owner only.
  return files::ReplaceFile(backupPath, text, 0600);
}

std::string LoadBackup(const std::filesystem::path& backupPath) {
  if (backupPath.empty()) return "";
  Result<std::string> text = files::ReadWholeFile(backupPath);
  // Any read failure, a missing file included, yields "".
  return text ? std::move(*text) : std::string();
}

Result<void> ClearBackup(const std::filesystem::path& backupPath) {
  if (backupPath.empty()) return {};
  return files::RemoveFile(backupPath);
}

}  // namespace tovrel::app
