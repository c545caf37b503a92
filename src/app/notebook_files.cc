// Notebook: documents on disk, the open and save dialogs and the crash backup.
#include "app/crash_backup.h"
#include "app/dialog_paths.h"
#include "app/document_files.h"
#include "app/notebook.h"
#include "app/shell.h"

namespace tovrel::app {

// The Markdown libraries in libs_ are passed to loading, parsing, saving and rendering alike.
Result<document::Document> Notebook::Load(const std::string& path) { return LoadDocument(path, libs_); }

document::Document Notebook::Parse(const std::string& text) { return ParseDocument(text, libs_); }

Result<void> Notebook::Save(const std::string& path, const document::Document& doc,
                            const std::vector<std::string>& specifiers) {
  return SaveDocument(path, doc, specifiers, libs_);
}

// The namespace qualification is needed: an unqualified SerializeDoc would find this member first
// and call itself.
std::string Notebook::SerializeDoc(const document::Document& doc) { return app::SerializeDoc(doc); }

std::string Notebook::Render(const document::Document& doc, const std::vector<std::string>& specifiers) {
  return RenderDocument(doc, specifiers, libs_);
}

Result<std::string> Notebook::OpenDialog() {
  Shell* shell = shell_.load();
  // Every dialog method needs a shell; without one it fails instead of blocking.
  if (shell == nullptr) return fail("no dialog available");
  OpenDialogOptions options;
  options.title = "TovrelKit";
  options.filters = {{"TovrelKit / Markdown", "*.tovrel;*.md;*.markdown"}, {"*", "*.*"}};
  options.canCreateDirectories = true;
  // A cancel comes back as the empty path, which is passed on unchanged.
  return shell->openFileDialog(options);
}

Result<std::string> Notebook::SaveDialog(const std::string& currentPath) {
  Shell* shell = shell_.load();
  if (shell == nullptr) return fail("no dialog available");
  // The preset taken from the current path supplies the dialog's default directory and file name.
  SaveDialogPreset preset = saveDialogPreset(currentPath);
  SaveDialogOptions options;
  options.filters = {{"TovrelKit", "*.tovrel"}, {"Markdown", "*.md;*.markdown"}};
  options.canCreateDirectories = true;
  options.defaultDirectory = preset.directory;
  options.defaultFilename = preset.fileName;
  auto chosen = shell->saveFileDialog(options);
  if (!chosen) return chosen;
  // Unlike askSavePath, an empty (cancelled) choice also goes through saveDialogResultPath; only
  // errors return early.
  return saveDialogResultPath(chosen.value());
}

Result<void> Notebook::SaveBackup(const std::string& text) {
  // An empty backupPath_ means the notebook has no crash backup: saving and clearing succeed
  // without doing anything, and loading gives empty text.
  if (backupPath_.empty()) return {};
  return app::SaveBackup(backupPath_, text);
}

std::string Notebook::LoadBackup() {
  if (backupPath_.empty()) return {};
  return app::LoadBackup(backupPath_);
}

Result<void> Notebook::ClearBackup() {
  if (backupPath_.empty()) return {};
  return app::ClearBackup(backupPath_);
}

}  // namespace tovrel::app
