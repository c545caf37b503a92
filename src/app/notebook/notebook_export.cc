// Notebook: export of a document as a web page. The front end builds the page; the service
// chooses the file with the user and writes it.
#include "app/documents/dialog_paths.h"
#include "app/notebook/notebook.h"
#include "app/notebook/shell.h"
#include "core/files/file_io.h"

namespace tovrel::app {

namespace {

const FileFilter kHtmlFilter{"HTML", "*.html;*.htm"};
constexpr std::string_view kHtmlExtension = ".html";

}  // namespace

Result<std::string> Notebook::exportHtml(const std::string& suggestedName, const std::string& html) {
  Shell* shell = shell_.load();
  if (shell == nullptr) return fail("no dialog available");
  SaveDialogOptions options;
  options.filters = {kHtmlFilter};
  options.canCreateDirectories = true;
  options.defaultFilename = suggestedName + std::string(kHtmlExtension);
  // The shells put the question whether to replace a file about the name they answer, which
  // already carries the extension of the first filter; one added here is for an answer without.
  auto chosen = shell->saveFileDialog(options);
  if (!chosen || chosen.value().empty()) return chosen;
  std::string path = exportDialogResultPath(chosen.value(), kHtmlExtension);
  if (auto written = files::replaceFile(path, html, 0644); !written) return fail(written.error());
  return path;
}

}  // namespace tovrel::app
