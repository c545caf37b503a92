#include "app/crash_backup.h"

#include "app/file_io.h"

namespace tovrel::app {

Result<void> SaveBackup(const std::filesystem::path& backupPath, std::string_view text) {
  if (backupPath.empty()) return {};
  if (text.empty()) return ClearBackup(backupPath);
  Result<void> made = MakeDirectories(backupPath.parent_path());
  if (!made) return made;
  return ReplaceFile(backupPath, text, 0600);
}

std::string LoadBackup(const std::filesystem::path& backupPath) {
  if (backupPath.empty()) return "";
  Result<std::string> text = ReadWholeFile(backupPath);
  return text ? std::move(*text) : std::string();
}

Result<void> ClearBackup(const std::filesystem::path& backupPath) {
  if (backupPath.empty()) return {};
  return RemoveFile(backupPath);
}

}  // namespace tovrel::app
