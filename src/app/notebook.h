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

#include "app/file_association.h"
#include "app/go_run.h"
#include "app/recent_files.h"
#include "app/run_records.h"
#include "app/search.h"
#include "app/session.h"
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
#include "core/result.h"

namespace tovrel::app {

class Shell;  // app/shell.h: the host that carries events and dialogs

inline constexpr std::string_view kAppVersion = "0.1.1";
// CSV files and decoded CSV payloads above this size are refused with "csv_too_large".
inline constexpr int64_t kMaxCSVBytes = 20 * 1024 * 1024;

// RunCSV: the loaded table or the error that stopped the load.
struct CSVRun {
  std::optional<db::CSVResult> result;
  std::optional<db::Error> error;
};
void to_json(nlohmann::json& out, const CSVRun& run);

struct NotebookOptions {
  std::string initialPath;      // absolute path from the command line, or empty
  std::string configDir;        // empty: the per-user configuration directory
  std::string cacheDir;         // empty: the per-user cache directory
  std::string backupPath;       // empty: configDir/backup.json
  db::Options databaseOptions;  // tests shorten the time limit
  // The command that starts a session's Go worker; empty: this executable with the single
  // argument "--gocell-worker".
  std::vector<std::string> goWorkerCommand;
  // The Go helper (for the checker and formatter service); empty: $TOVRELKIT_HELPER, else
  // tovrelkit-helper beside this executable.
  std::string goHelperPath;
};

class Notebook {
 public:
  explicit Notebook(NotebookOptions options);
  ~Notebook();
  Notebook(const Notebook&) = delete;
  Notebook& operator=(const Notebook&) = delete;

  // The shell that carries events and dialogs; set once before calls arrive.
  void attachShell(Shell* shell) { shell_.store(shell); }

  // Lifecycle hooks, not bound.
  void ServiceShutdown();
  void QueueOpen(std::string path);

  // Process and window.
  std::string AppVersion() const { return std::string(kAppVersion); }
  std::string InitialPath() const { return options_.initialPath; }
  std::vector<std::string> TakeOpenRequests();
  void SetDirty(bool dirty) { dirty_.store(dirty); }
  bool BlockClose() const { return dirty_.load() && !forceClose_.load(); }
  void ConfirmClose();

  // Documents, dialogs and the crash backup.
  Result<document::Document> Load(const std::string& path);
  document::Document Parse(const std::string& text);
  Result<void> Save(const std::string& path, const document::Document& doc,
                    const std::vector<std::string>& specifiers);
  std::string SerializeDoc(const document::Document& doc);
  std::string Render(const document::Document& doc, const std::vector<std::string>& specifiers);
  Result<std::string> OpenDialog();
  Result<std::string> SaveDialog(const std::string& currentPath);
  Result<void> SaveBackup(const std::string& text);
  std::string LoadBackup();
  Result<void> ClearBackup();

  // Sessions.
  Result<void> Checkpoint(const std::string& session, const std::string& cellId);
  Result<void> RestoreState(const std::string& session, const std::string& state);
  Result<void> Reset(const std::string& session);
  void CloseSession(const std::string& session);

  // SQL, CSV and the data panel.
  Result<SQLRun> RunSQL(const std::string& session, const std::string& sql);
  Result<CSVRun> RunCSV(const std::string& session, const std::string& info, const std::string& csv);
  Result<QueryRun> Query(const std::string& session, const std::string& sql,
                         const std::vector<db::Param>& params);
  Result<SQLRun> Console(const std::string& session, const std::string& state, const std::string& sql);
  Result<std::vector<db::Table>> Schema(const std::string& session, const std::string& state);
  Result<db::Page> Browse(const std::string& session, const std::string& state, const std::string& table,
                          const std::string& orderColumn, bool descending, int64_t offset, int64_t limit);
  Result<db::KeyCheck> CheckPrimaryKey(const std::string& session, const std::string& state,
                                       const std::string& table, const std::string& column);
  Result<std::vector<std::string>> PrimaryKeySQL(const std::string& session, const std::string& state,
                                                 const std::string& table, const std::string& column);
  Result<std::vector<std::string>> RebuildSQL(const std::string& session, const std::string& state,
                                              const std::string& table, const db::Rebuild& request);
  Result<std::string> TableCSV(const std::string& session, const std::string& state,
                               const std::string& table, const std::string& flavour);
  Result<std::string> RowsCSV(const std::vector<std::string>& columns, const std::vector<db::Row>& rows,
                              const std::string& flavour);
  Result<std::string> ExportTableCSV(const std::string& session, const std::string& state,
                                     const std::string& table, const std::string& flavour);
  Result<std::string> ExportRowsCSV(const std::vector<std::string>& columns, const std::vector<db::Row>& rows,
                                    const std::string& suggestedName, const std::string& flavour);
  Result<std::optional<db::ImportedCSV>> ImportCSV();
  Result<db::ImportedCSV> PrepareCSVData(const std::string& fileName, const std::string& base64);

  // Go cells.
  Result<GoRun> RunGo(const std::string& session, const std::string& cellId, const std::string& code);
  FormatResult FormatGo(const std::string& code);

  // Recent files and search.
  std::vector<RecentFile> Recent();
  Result<void> AddRecent(const std::string& path, const std::string& name);
  Result<void> RemoveRecent(const std::string& path);
  Result<void> ClearRecent();
  std::vector<SearchFile> SearchFiles(const std::vector<std::string>& paths, const std::string& query);

  // The ".tovrel" file association of the current user, for the running executable.
  FileAssociation AssociationStatus();
  Result<void> RegisterFileAssociation();
  Result<void> RemoveFileAssociation();

  // For measurements and tests: the session of an id, created on first use.
  Result<std::shared_ptr<Session>> session(const std::string& id);

 private:
  Result<std::shared_ptr<db::DB>> at(const std::string& id, const std::string& state);
  Result<std::string> askSavePath(const std::string& suggestedName);
  void emit(std::string_view name);
  // The checker and formatter service, one per application, made on first use.
  gocell::ToolsClient& goTools();

  NotebookOptions options_;
  std::string backupPath_;  // empty: no crash backup
  libs::Manager libs_;
  RecentFiles recent_;
  std::atomic<Shell*> shell_{nullptr};

  std::mutex mu_;
  std::map<std::string, std::shared_ptr<Session>, std::less<>> sessions_;  // GUARDED_BY(mu_)
  std::vector<std::string> openQueue_;                                    // GUARDED_BY(mu_)

  std::once_flag goToolsOnce_;
  std::unique_ptr<gocell::ToolsClient> goTools_;  // set once by goTools()

  std::atomic<bool> dirty_{false};
  std::atomic<bool> forceClose_{false};
};

}  // namespace tovrel::app
