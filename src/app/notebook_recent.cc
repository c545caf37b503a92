// Notebook: the recent-files list and the search across documents.
#include "app/notebook.h"

namespace tovrel::app {

// Each call forwards to recent_, which takes its own lock for the whole read or read-modify-write
// of the list file.
std::vector<RecentFile> Notebook::recent() { return recent_.recent(); }

Result<void> Notebook::addRecent(const std::string& path, const std::string& name) { return recent_.add(path, name); }

Result<void> Notebook::removeRecent(const std::string& path) { return recent_.remove(path); }

Result<void> Notebook::clearRecent() { return recent_.clear(); }

std::vector<SearchFile> Notebook::searchFiles(const std::vector<std::string>& paths, const std::string& query) {
  // The namespace qualification calls the free function; unqualified, the name would find this
  // member.
  return app::searchFiles(paths, query);
}

}  // namespace tovrel::app
