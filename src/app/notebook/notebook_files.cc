// Notebook: documents on disk, the open and save dialogs and the crash backup.
#include "app/documents/crash_backup.h"
#include "app/documents/dialog_paths.h"
#include "app/documents/document_files.h"
#include "app/notebook/notebook.h"
#include "app/notebook/shell.h"

namespace tovrel::app {

// The notebook's libs_ goes to loading, parsing, saving and rendering alike, so all of them use
// one library manager.
Result<document::Document> Notebook::load(const std::string& path) { return loadDocument(path, libs_); }

document::Document Notebook::parse(const std::string& text) { return parseDocument(text, libs_); }

Result<void> Notebook::save(const std::string& path, const document::Document& doc,
                            const std::vector<std::string>& specifiers) {
  return saveDocument(path, doc, specifiers, libs_);
}

// The app:: qualifier is needed: unqualified, the name would find this member and call itself.
std::string Notebook::serializeDoc(const document::Document& doc) { return app::serializeDoc(doc); }

std::string Notebook::render(const document::Document& doc, const std::vector<std::string>& specifiers) {
  return renderDocument(doc, specifiers, libs_);
}

Result<std::string> Notebook::openDialog() {
  // shell_ is read once from the atomic, so the null check and the dialog call use the same shell.
  Shell* shell = shell_.load();
  if (shell == nullptr) return fail("no dialog available");
  OpenDialogOptions options;
  options.title = "TovrelKit";
  // The first filter covers both the native format and Markdown; the second accepts any file.
  options.filters = {{"TovrelKit / Markdown", "*.tovrel;*.md;*.markdown"}, {"*", "*.*"}};
  options.canCreateDirectories = true;
  return shell->openFileDialog(options);
}

Result<std::string> Notebook::saveDialog(const std::string& currentPath) {
  Shell* shell = shell_.load();
  if (shell == nullptr) return fail("no dialog available");
  // The preset built from the current path fills the default directory and file name.
  SaveDialogPreset preset = saveDialogPreset(currentPath);
  SaveDialogOptions options;
  options.filters = {{"TovrelKit", "*.tovrel"}, {"Markdown", "*.md;*.markdown"}};
  options.canCreateDirectories = true;
  options.defaultDirectory = preset.directory;
  options.defaultFilename = preset.fileName;
  auto chosen = shell->saveFileDialog(options);
  // A failed dialog is returned as is; only a chosen path goes through saveDialogResultPath.
  if (!chosen) return chosen;
  return saveDialogResultPath(chosen.value());
}

Result<void> Notebook::saveBackup(const std::string& text) {
  // With no backup path configured, each backup method does nothing and succeeds, and loadBackup
  // gives empty text.
  if (backupPath_.empty()) return {};
  return app::saveBackup(backupPath_, text);
}

std::string Notebook::loadBackup() {
  if (backupPath_.empty()) return {};
  return app::loadBackup(backupPath_);
}

Result<void> Notebook::clearBackup() {
  if (backupPath_.empty()) return {};
  return app::clearBackup(backupPath_);
}

}  // namespace tovrel::app
