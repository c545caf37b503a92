// A document session: the execution state of one open document.
//
// It owns the live database that the document's SQL, CSV, Go and PHP cells share, the
// checkpoints (snapshot images of the live database taken after cells ran, keyed by cell
// identifier), the inspection databases opened from checkpoints for the data panel, and the
// Go worker host with the list of Go cells run so far.
//
// Checkpoints are kept as pages of a page store (core/db/page_store.h), which the sessions of
// one Notebook share: a checkpoint holds only the list of its pages, and a page that did not
// change since an earlier checkpoint (of any session) is held once. Dropping a checkpoint
// (replaced, reset, close) frees the pages no other checkpoint holds.
//
// State names: "" and "@live" name the live database, "@empty" a database without any schema
// object, any other text the checkpoint stored under that cell identifier.
//
// Locks: mu_ guards the references and maps below. Database operations take the database's
// own lock inside it (order: session lock, then database lock, then the page store's lock);
// no database or store operation takes the session lock. Databases are shared_ptr so that a
// caller still working on a database that reset or close has closed meets the closed
// database's error, never freed memory.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/db.h"
#include "core/gocell/host.h"
#include "core/gocell/records.h"
#include "core/result.h"

namespace tovrel::app {

inline constexpr std::string_view kStateLive = "@live";
inline constexpr std::string_view kStateEmpty = "@empty";
// The error text of a state name that names no checkpoint.
inline constexpr std::string_view kStateUnknown = "state_unknown";

using SharedImage = std::shared_ptr<const db::Image>;
using SharedPages = std::shared_ptr<const db::PagedImage>;

class Session {
 public:
  // A new session with an empty live database. goWorkerCommand starts the session's Go
  // worker; empty: this executable with the single argument "--gocell-worker". pages keeps
  // the checkpoints; null: a store of this session's own.
  static Result<std::shared_ptr<Session>> create(db::Options options = {},
                                                 std::vector<std::string> goWorkerCommand = {},
                                                 std::shared_ptr<db::PageStore> pages = nullptr);

  Session(std::shared_ptr<db::Db> live, db::Options options, std::vector<std::string> goWorkerCommand = {},
          std::shared_ptr<db::PageStore> pages = nullptr);

  // The live database. Callers keep the reference no longer than one operation: restore
  // keeps the object, reset replaces it.
  std::shared_ptr<db::Db> live();

  // The database of a state, read-only for callers: the live one, or an inspection database
  // opened from a checkpoint (or "@empty") and cached until that checkpoint is replaced or
  // the session is reset. The session keeps ownership; callers do not close it.
  Result<std::shared_ptr<db::Db>> at(std::string_view state);

  // The snapshot image of a state: a fresh one of the live database, the empty image for
  // "@empty", or the stored checkpoint.
  Result<SharedImage> snapshotOf(std::string_view state);
  // A new database holding a copy of a state, owned by the caller (a throw-away database
  // whose changes reach no state).
  Result<std::unique_ptr<db::Db>> copyOf(std::string_view state);

  // Stores a snapshot of the live database under the cell identifier.
  Result<void> checkpoint(std::string_view cellId);
  // Restores the live database from "@empty" or a checkpoint; the DB object stays the same.
  Result<void> restore(std::string_view state);
  // Stops the Go worker and forgets the Go cells, then a new empty live database; every
  // checkpoint and inspection database is dropped. When the new database cannot be opened
  // the old one and the checkpoints are kept (the Go worker is stopped all the same).
  Result<void> reset();
  // Stops the Go worker and closes every database. The session must not be used afterwards.
  void close();

  // The session's Go worker host. Its own lock serialises evaluations.
  gocell::Host& goHost() { return goHost_; }
  // Records that a Go cell runs: a cell already in the list gets the new code and every cell
  // after it is dropped; a new cell is appended. Returns a copy of the list.
  std::vector<gocell::Source> recordGoCell(const std::string& cellId, const std::string& code);
  // The Go cells run in this session, in run order.
  std::vector<gocell::Source> goCells();

  // The summed length of the checkpoint images (for measurements); the memory they take is
  // that of the distinct pages in pageStore().
  size_t checkpointBytes();
  // The store that keeps this session's checkpoints.
  const std::shared_ptr<db::PageStore>& pageStore() const { return pages_; }

 private:
  static bool isLive(std::string_view state) { return state.empty() || state == kStateLive; }
  void closeInspect();  // REQUIRES: mu_ held
  // The image of a state: the empty image for kStateEmpty, the checkpoint of a cell, or
  // kStateUnknown. REQUIRES: mu_ held.
  Result<SharedPages> imageLocked(std::string_view state);

  db::Options options_;
  const std::shared_ptr<db::PageStore> pages_;
  std::mutex mu_;
  std::shared_ptr<db::Db> db_;                             // GUARDED_BY(mu_)
  std::map<std::string, SharedPages, std::less<>> snaps_;  // GUARDED_BY(mu_)
  // The checkpoint the live database agreed with last (stored or restored): the next
  // checkpoint compares its pages with it first. Only a hint: any image may stand here.
  SharedPages lastPages_;                                                // GUARDED_BY(mu_)
  std::map<std::string, std::shared_ptr<db::Db>, std::less<>> inspect_;  // GUARDED_BY(mu_)
  std::vector<gocell::Source> goCells_;                                  // GUARDED_BY(mu_)
  gocell::Host goHost_;
};

}  // namespace tovrel::app
