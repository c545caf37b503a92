// Notebook: export of a document as a web page. The front end builds the page; the service
// chooses the file with the user and writes it.
#include "app/notebook/notebook.h"
#include "app/notebook/shell.h"
#include "core/files/file_io.h"

namespace tovrel::app {

namespace {

const FileFilter kHtmlFilter{"HTML", "*.html;*.htm"};
constexpr std::string_view kHtmlExtension = ".html";

}  // namespace

Result<std::string> Notebook::exportHtml(const std::string& suggestedName, const std::string& html) {
  auto path = askSavePath(suggestedName, kHtmlFilter, kHtmlExtension);
  if (!path || path.value().empty()) return path;
  if (auto written = files::replaceFile(path.value(), html, 0644); !written) return fail(written.error());
  return path;
}

}  // namespace tovrel::app
