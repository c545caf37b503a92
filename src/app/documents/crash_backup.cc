/*
 * Keeps one backup file at a given path. Saving creates the missing directories and writes with
 * mode 0600, empty text removes the file, and an empty path makes every call do nothing.
 */
#include "app/documents/crash_backup.h"

#include "core/files/file_io.h"

namespace tovrel::app {

Result<void> saveBackup(const std::filesystem::path& backupPath, std::string_view text) {
  if (backupPath.empty()) return {};
  if (text.empty()) return clearBackup(backupPath);
  Result<void> made = files::makeDirectories(backupPath.parent_path());
  if (!made) return made;
  return files::replaceFile(backupPath, text, 0600);
}

std::string loadBackup(const std::filesystem::path& backupPath) {
  if (backupPath.empty()) return "";
  Result<std::string> text = files::readWholeFile(backupPath);
  // A read failure comes back as empty text, the same answer as having no backup.
  return text ? std::move(*text) : std::string();
}

Result<void> clearBackup(const std::filesystem::path& backupPath) {
  if (backupPath.empty()) return {};
  return files::removeFile(backupPath);
}

}  // namespace tovrel::app
