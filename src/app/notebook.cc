// Notebook: construction, the session map, the open queue and the close protocol.
#include "app/notebook.h"
#include "app/shell.h"

#include <utility>

#include "app/config_paths.h"

namespace tovrel::app {

namespace {

// An empty configDir falls back to recentFilesPath(), which may give no path; a set configDir
// always gives <configDir>/recent.json.
std::optional<std::filesystem::path> recentListPath(const NotebookOptions& options) {
  if (options.configDir.empty()) return recentFilesPath();
  return std::filesystem::path(options.configDir) / "recent.json";
}

// An empty cacheDir falls back to libsCacheDir(); a set one gives <cacheDir>/libs.
std::filesystem::path libsCacheDirOf(const NotebookOptions& options) {
  if (options.cacheDir.empty()) return libsCacheDir();
  return std::filesystem::path(options.cacheDir) / "libs";
}

}  // namespace

// Nothing is created on disk here: directories appear when something is written.
Notebook::Notebook(NotebookOptions options)
    : options_(std::move(options)), libs_(libsCacheDirOf(options_)), recent_(recentListPath(options_)) {
  // This runs in the body, after every member is built, because it reads recent_.listPath();
  // backupPath_ is left as it is when backupPath gives nothing.
  if (auto backup = backupPath(options_.backupPath, recent_.listPath())) backupPath_ = backup->string();
}

// Destruction closes every session still open.
Notebook::~Notebook() { serviceShutdown(); }

Result<std::shared_ptr<Session>> Notebook::session(const std::string& id) {
  // The database of a new session is opened under mu_, so two calls that create the same
  // session at once end with one session.
  std::lock_guard<std::mutex> lock(mu_);
  if (auto found = sessions_.find(id); found != sessions_.end()) return found->second;
  auto created = Session::create(options_.databaseOptions, options_.goWorkerCommand);
  if (!created) return fail(created.error());
  sessions_.emplace(id, created.value());
  return std::move(created).value();
}

Result<std::shared_ptr<db::Db>> Notebook::at(const std::string& id, const std::string& state) {
  auto found = session(id);
  if (!found) return fail(found.error());
  // The session is resolved or created first, so asking for a state under an unknown id opens a
  // fresh session.
  return found.value()->at(state);
}

void Notebook::closeSession(const std::string& id) {
  std::shared_ptr<Session> closing;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto found = sessions_.find(id);
    if (found == sessions_.end()) return;
    // The session is taken out under mu_ but closed after the lock is released, so other lookups
    // are not held up during close; a later session(id) creates a new one.
    closing = std::move(found->second);
    sessions_.erase(found);
  }
  closing->close();
}

void Notebook::serviceShutdown() {
  std::map<std::string, std::shared_ptr<Session>, std::less<>> closing;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The swap empties sessions_ under the lock; each session is then closed outside it, and a
    // session created after the swap is not touched.
    closing.swap(sessions_);
  }
  for (auto& [id, session] : closing) session->close();
}

Result<void> Notebook::checkpoint(const std::string& id, const std::string& cellId) {
  // Like restoreState and reset, this creates the session when the id is not yet known.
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
  // Empty paths are dropped; the queue is guarded by the same mu_ as the sessions.
  if (path.empty()) return;
  std::lock_guard<std::mutex> lock(mu_);
  openQueue_.push_back(std::move(path));
}

std::vector<std::string> Notebook::takeOpenRequests() {
  std::vector<std::string> taken;
  std::lock_guard<std::mutex> lock(mu_);
  // The swap hands over and empties the queue, so each queued path is returned once.
  taken.swap(openQueue_);
  return taken;
}

void Notebook::confirmClose() {
  // forceClose_ is set before the shell is asked to quit; with no shell attached, only the flag
  // changes.
  forceClose_.store(true);
  if (Shell* shell = shell_.load()) shell->quit();
}

void Notebook::emit(std::string_view name) {
  // With no shell attached, the event is dropped.
  if (Shell* shell = shell_.load()) shell->emit(name, nullptr);
}

}  // namespace tovrel::app
