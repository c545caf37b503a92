// Notebook: construction, the session map, the open queue and the close protocol; the recent
// list, the search across documents and the file association, which it passes on.
#include "app/notebook/notebook.h"
#include "app/notebook/shell.h"

#include <utility>

#include "app/desktop/config_paths.h"
#include "app/desktop/desktop.h"
#include "core/gocell/helper_path.h"
#include "core/libs/helper_service.h"

namespace tovrel::app {

namespace {

// The given configuration directory, else the desktop's.
std::optional<std::filesystem::path> recentListPath(const NotebookOptions& options) {
  std::optional<std::filesystem::path> dir =
      options.configDir.empty() ? platformDesktop().configDir() : std::filesystem::path(options.configDir);
  if (!dir) return std::nullopt;
  return *dir / "recent.json";
}

// The given cache directory, else the desktop's.
std::filesystem::path libsCacheDirOf(const NotebookOptions& options) {
  std::filesystem::path dir =
      options.cacheDir.empty() ? platformDesktop().cacheDir() : std::filesystem::path(options.cacheDir);
  return dir / "libs";
}

// The library service the options name, else the Go helper's (its process starts on the
// first request).
std::shared_ptr<libs::LibraryService> libraryServiceOf(const NotebookOptions& options) {
  if (options.libraryService) return options.libraryService;
  std::string unavailable;
  std::vector<std::string> command = helperCommand(options, "libs", unavailable);
  return std::make_shared<libs::HelperService>(std::move(command), std::move(unavailable));
}

}  // namespace

std::vector<std::string> helperCommand(const NotebookOptions& options, const char* subcommand,
                                       std::string& unavailable) {
  std::string helper = options.goHelperPath;
  if (helper.empty()) {
    auto found = gocell::helperPath();
    if (!found) {
      unavailable = found.error();
      return {};
    }
    helper = found.value();
  }
  return {helper, subcommand};
}

// Nothing is created on disk here: directories appear when something is written.
Notebook::Notebook(NotebookOptions options)
    : options_(std::move(options)),
      libs_(libsCacheDirOf(options_), libraryServiceOf(options_)),
      recent_(recentListPath(options_)) {
  if (auto backup = backupPath(options_.backupPath, recent_.listPath())) backupPath_ = backup->string();
}

Notebook::~Notebook() { serviceShutdown(); }

Result<std::shared_ptr<Session>> Notebook::session(const std::string& id) {
  // The database of a new session is opened under mu_, so two calls that create the same
  // session at once end with one session.
  std::lock_guard<std::mutex> lock(mu_);
  if (auto found = sessions_.find(id); found != sessions_.end()) return found->second;
  auto created = Session::create(options_.databaseOptions, options_.goWorkerCommand, checkpointPages_);
  if (!created) return fail(created.error());
  sessions_.emplace(id, created.value());
  return std::move(created).value();
}

Result<std::shared_ptr<db::Db>> Notebook::at(const std::string& id, const std::string& state) {
  auto found = session(id);
  if (!found) return fail(found.error());
  return found.value()->at(state);
}

void Notebook::closeSession(const std::string& id) {
  std::shared_ptr<Session> closing;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto found = sessions_.find(id);
    if (found == sessions_.end()) return;
    closing = std::move(found->second);
    sessions_.erase(found);
  }
  closing->close();
}

void Notebook::serviceShutdown() {
  std::map<std::string, std::shared_ptr<Session>, std::less<>> closing;
  {
    std::lock_guard<std::mutex> lock(mu_);
    closing.swap(sessions_);
  }
  for (auto& [id, session] : closing) session->close();
}

Result<void> Notebook::checkpoint(const std::string& id, const std::string& cellId) {
  auto found = session(id);
  if (!found) return fail(found.error());
  return found.value()->checkpoint(cellId);
}

Result<void> Notebook::restoreState(const std::string& id, const std::string& state) {
  auto found = session(id);
  if (!found) return fail(found.error());
  return found.value()->restore(state);
}

Result<void> Notebook::reset(const std::string& id) {
  auto found = session(id);
  if (!found) return fail(found.error());
  return found.value()->reset();
}

void Notebook::queueOpen(std::string path) {
  if (path.empty()) return;
  std::lock_guard<std::mutex> lock(mu_);
  openQueue_.push_back(std::move(path));
}

std::vector<std::string> Notebook::takeOpenRequests() {
  std::vector<std::string> taken;
  std::lock_guard<std::mutex> lock(mu_);
  taken.swap(openQueue_);
  return taken;
}

void Notebook::confirmClose() {
  forceClose_.store(true);
  if (Shell* shell = shell_.load()) shell->quit();
}

void Notebook::emit(std::string_view name, const nlohmann::json& payload) {
  if (Shell* shell = shell_.load()) shell->emit(name, payload);
}

// The recent-files list and the search across documents.

std::vector<RecentFile> Notebook::recent() { return recent_.recent(); }

Result<void> Notebook::addRecent(const std::string& path, const std::string& name) { return recent_.add(path, name); }

Result<void> Notebook::removeRecent(const std::string& path) { return recent_.remove(path); }

Result<void> Notebook::clearRecent() { return recent_.clear(); }

std::vector<SearchFile> Notebook::searchFiles(const std::vector<std::string>& paths, const std::string& query) {
  return app::searchFiles(paths, query);
}

// The file association, for the running executable, through the platform's desktop.

FileAssociation Notebook::associationStatus() { return platformDesktop().associationStatus(); }

Result<void> Notebook::registerFileAssociation() { return platformDesktop().registerAssociation(); }

Result<void> Notebook::removeFileAssociation() { return platformDesktop().removeAssociation(); }

}  // namespace tovrel::app
