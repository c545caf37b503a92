// Notebook: the recent-files list and the search across documents.
#include "app/notebook.h"

namespace tovrel::app {

std::vector<RecentFile> Notebook::Recent() { return recent_.Recent(); }

Result<void> Notebook::AddRecent(const std::string& path, const std::string& name) { return recent_.Add(path, name); }

Result<void> Notebook::RemoveRecent(const std::string& path) { return recent_.Remove(path); }

Result<void> Notebook::ClearRecent() { return recent_.Clear(); }

std::vector<SearchFile> Notebook::SearchFiles(const std::vector<std::string>& paths, const std::string& query) {
  return app::SearchFiles(paths, query);
}

}  // namespace tovrel::app
