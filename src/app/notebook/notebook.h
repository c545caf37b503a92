// Notebook: the one service object of the process. Every operation the front end can call
// is a method here (bound by name in method_table.cc); it owns the per-process resources:
// the document sessions, the library cache, the open queue, the recent-files list and the
// close flags.
//
// Locks: mu_ guards sessions_ and openQueue_ only; it is never held together with a session
// lock, and never while a session is closed. The recent list has its own lock inside
// RecentFiles. dirty_ and forceClose_ are atomics read by shell threads.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/file_association.h"
#include "app/notebook/go_run.h"
#include "app/notebook/libs_records.h"
#include "app/notebook/php_run.h"
#include "app/recent/recent_files.h"
#include "app/notebook/run_records.h"
#include "app/recent/search.h"
#include "app/notebook/session.h"
#include "core/db/browse.h"
#include "core/db/csv_import.h"
#include "core/db/csv_prepare.h"
#include "core/db/key_check.h"
#include "core/db/rebuild.h"
#include "core/db/schema.h"
#include "core/document/document.h"
#include "core/document/json.h"
#include "core/gocell/tools_client.h"
#include "core/libs/cache.h"
#include "core/libs/library_service.h"
#include "core/phpcell/runner.h"
#include "core/result.h"

namespace tovrel::app {

class Shell;  // app/shell.h: the host that carries events and dialogs
struct FileFilter;

inline constexpr std::string_view kAppVersion = "0.1.1";
// CSV files and decoded CSV payloads above this size are refused with "csv_too_large".
inline constexpr int64_t kMaxCSVBytes = 20 * 1024 * 1024;

// runCsv: the loaded table or the error that stopped the load.
struct CsvRun {
  std::optional<db::CsvResult> result;
  std::optional<db::Error> error;
};
void to_json(nlohmann::json& out, const CsvRun& run);

struct NotebookOptions {
  std::string initialPath;      // absolute path from the command line, or empty
  std::string configDir;        // empty: the per-user configuration directory
  std::string cacheDir;         // empty: the per-user cache directory
  std::string backupPath;       // empty: configDir/backup.json
  db::Options databaseOptions;  // tests shorten the time limit
  // The command that starts a session's Go worker; empty: this executable with the single
  // argument "--gocell-worker".
  std::vector<std::string> goWorkerCommand;
  // The Go helper (for the checker and formatter service and the library service); empty:
  // $TOVRELKIT_HELPER, else tovrelkit-helper beside this executable.
  std::string goHelperPath;
  // What builds libraries and asks the registry; null: the Go helper's library service.
  std::shared_ptr<libs::LibraryService> libraryService;
};

// The command that starts a service of the Go helper (`<helper> <subcommand>`), or nothing
// with the reason in unavailable when no helper can be found.
std::vector<std::string> helperCommand(const NotebookOptions& options, const char* subcommand,
                                       std::string& unavailable);

class Notebook {
 public:
  explicit Notebook(NotebookOptions options);
  ~Notebook();
  Notebook(const Notebook&) = delete;
  Notebook& operator=(const Notebook&) = delete;

  // The shell that carries events and dialogs; set once before calls arrive.
  void attachShell(Shell* shell) { shell_.store(shell); }

  // Lifecycle hooks, not bound.
  // Starts the background compilation of an installed PHP runtime.
  void serviceStartup();
  void serviceShutdown();
  void queueOpen(std::string path);

  // Process and window.
  std::string appVersion() const { return std::string(kAppVersion); }
  std::string initialPath() const { return options_.initialPath; }
  std::vector<std::string> takeOpenRequests();
  void setDirty(bool dirty) { dirty_.store(dirty); }
  bool blockClose() const { return dirty_.load() && !forceClose_.load(); }
  void confirmClose();

  // Documents, dialogs and the crash backup.
  Result<document::Document> load(const std::string& path);
  document::Document parse(const std::string& text);
  Result<void> save(const std::string& path, const document::Document& doc, const std::vector<std::string>& specifiers);
  std::string serializeDoc(const document::Document& doc);
  std::string render(const document::Document& doc, const std::vector<std::string>& specifiers);
  Result<std::string> openDialog();
  Result<std::string> saveDialog(const std::string& currentPath);
  Result<void> saveBackup(const std::string& text);
  std::string loadBackup();
  Result<void> clearBackup();

  // Sessions.
  Result<void> checkpoint(const std::string& session, const std::string& cellId);
  Result<void> restoreState(const std::string& session, const std::string& state);
  Result<void> reset(const std::string& session);
  void closeSession(const std::string& session);

  // SQL, CSV and the data panel.
  Result<SqlRun> runSql(const std::string& session, const std::string& sql);
  Result<CsvRun> runCsv(const std::string& session, const std::string& info, const std::string& csv);
  Result<QueryRun> query(const std::string& session, const std::string& sql, const std::vector<db::Param>& params);
  Result<SqlRun> console(const std::string& session, const std::string& state, const std::string& sql);
  Result<std::vector<db::Table>> schema(const std::string& session, const std::string& state);
  Result<db::Page> browse(const std::string& session, const std::string& state, const std::string& table,
                          const std::string& orderColumn, bool descending, int64_t offset, int64_t limit);
  Result<db::KeyCheck> checkPrimaryKey(const std::string& session, const std::string& state, const std::string& table,
                                       const std::string& column);
  Result<std::vector<std::string>> primaryKeySql(const std::string& session, const std::string& state,
                                                 const std::string& table, const std::string& column);
  Result<std::vector<std::string>> rebuildSql(const std::string& session, const std::string& state,
                                              const std::string& table, const db::Rebuild& request);
  Result<std::string> tableCsv(const std::string& session, const std::string& state, const std::string& table,
                               const std::string& flavour);
  Result<std::string> rowsCsv(const std::vector<std::string>& columns, const std::vector<db::Row>& rows,
                              const std::string& flavour);
  Result<std::string> exportTableCsv(const std::string& session, const std::string& state, const std::string& table,
                                     const std::string& flavour);
  Result<std::string> exportRowsCsv(const std::vector<std::string>& columns, const std::vector<db::Row>& rows,
                                    const std::string& suggestedName, const std::string& flavour);
  Result<std::optional<db::ImportedCsv>> importCsv();
  Result<db::ImportedCsv> prepareCsvData(const std::string& fileName, const std::string& base64);

  // Export as a web page: asks for an HTML file in the save dialog (suggestedName + ".html"
  // proposed) and writes html there whole or not at all. The path written is only ever one the
  // user chose in that dialog during this call; the page hands over the content, never a path.
  // Answers the path, or "" when the dialog gave none.
  Result<std::string> exportHtml(const std::string& suggestedName, const std::string& html);

  // Libraries of JavaScript cells.
  LibsResult resolveLibs(const std::string& frontMatter, const std::vector<std::string>& specifiers);
  Result<FrontMatterResult> addLib(const std::string& frontMatter, const std::string& newline, const std::string& name);
  Result<std::string> setLibVersions(const std::string& frontMatter, const std::string& newline,
                                     const std::map<std::string, std::string>& changes);
  std::vector<LibInfo> libList(const std::string& frontMatter, const std::vector<std::string>& specifiers,
                               bool lookUpLatest);

  // Go cells.
  Result<GoRun> runGo(const std::string& session, const std::string& cellId, const std::string& code);
  FormatResult formatGo(const std::string& code);

  // PHP cells: the runtime (installed on request; "php-progress" events report the
  // download) and runs against the session database.
  phpcell::Status phpStatus();
  Result<void> installPhp();
  Result<void> removePhp();
  Result<PhpRun> runPhp(const std::string& session, const std::string& code);

  // Recent files and search.
  std::vector<RecentFile> recent();
  Result<void> addRecent(const std::string& path, const std::string& name);
  Result<void> removeRecent(const std::string& path);
  Result<void> clearRecent();
  std::vector<SearchFile> searchFiles(const std::vector<std::string>& paths, const std::string& query);

  // The ".tovrel" file association of the current user, for the running executable.
  FileAssociation associationStatus();
  Result<void> registerFileAssociation();
  Result<void> removeFileAssociation();

  // For measurements and tests: the session of an id, created on first use.
  Result<std::shared_ptr<Session>> session(const std::string& id);

 private:
  Result<std::shared_ptr<db::Db>> at(const std::string& id, const std::string& state);
  // The file an export goes to: the shell's save dialog with one filter, proposing
  // suggestedName + extension; the answer gets the extension when it has none. "" when cancelled.
  Result<std::string> askSavePath(const std::string& suggestedName, const FileFilter& filter,
                                  std::string_view extension);
  void emit(std::string_view name, const nlohmann::json& payload = nullptr);
  // The PHP runtime, one per application, made on first use.
  phpcell::Runner& php();
  // The checker and formatter service, one per application, made on first use.
  gocell::ToolsClient& goTools();

  NotebookOptions options_;
  std::string backupPath_;  // empty: no crash backup
  libs::Manager libs_;
  RecentFiles recent_;
  std::atomic<Shell*> shell_{nullptr};

  // Keeps the checkpoints of every session: a page two sessions share is held once.
  const std::shared_ptr<db::PageStore> checkpointPages_ = db::PageStore::create();

  std::mutex mu_;
  std::map<std::string, std::shared_ptr<Session>, std::less<>> sessions_;  // GUARDED_BY(mu_)
  std::vector<std::string> openQueue_;                                     // GUARDED_BY(mu_)

  std::once_flag goToolsOnce_;
  std::unique_ptr<gocell::ToolsClient> goTools_;  // set once by goTools()

  std::once_flag phpOnce_;
  std::unique_ptr<phpcell::Runner> php_;  // set once by php()

  std::atomic<bool> dirty_{false};
  std::atomic<bool> forceClose_{false};
};

}  // namespace tovrel::app
