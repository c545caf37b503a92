/*
 * Keeps one document's database session: a live database, page images checkpointed under cell ids,
 * and inspection databases opened from those images, all guarded by the mutex mu_. checkpoint
 * snapshots the live database into a page store and replaces any inspection cached for that cell.
 * at, snapshotOf and copyOf read a state as the live database, the empty image or a checkpoint;
 * restore loads a checkpoint back into the live database. reset swaps in a freshly opened database
 * and drops the checkpoints and recorded Go cells. Snapshots, closing and releasing pages run
 * outside the lock where the code allows.
 */
#include "app/notebook/session.h"

#include <algorithm>
#include <utility>

#include "core/gocell/helper_path.h"

namespace tovrel::app {

namespace {

Result<std::shared_ptr<db::Db>> openShared(db::Options options) {
  auto opened = db::Db::open(options);
  if (!opened) return fail(opened.error());
  return std::shared_ptr<db::Db>(std::move(opened).value());
}

const SharedImage& emptyImage() {
  // A function-local static gives one empty image, built on first use and shared by every session.
  static const SharedImage empty = std::make_shared<const db::Image>();
  return empty;
}

const SharedPages& emptyPages() {
  static const SharedPages empty = std::make_shared<const db::PagedImage>();
  return empty;
}

gocell::WorkerCommand workerCommand(std::vector<std::string> given) {
  // A given command is captured and returned on each call; an empty one falls back to this
  // executable run with --gocell-worker.
  if (!given.empty()) return [given] { return given; };
  return [] { return std::vector<std::string>{gocell::ownExecutable("tovrelkit"), "--gocell-worker"}; };
}

}  // namespace

Result<std::shared_ptr<Session>> Session::create(db::Options options, std::vector<std::string> goWorkerCommand,
                                                 std::shared_ptr<db::PageStore> pages) {
  // The live database is opened before the Session is built, so a Session never exists without
  // one; the options are kept for reset and for snapshots.
  auto live = openShared(options);
  if (!live) return fail(live.error());
  return std::make_shared<Session>(std::move(live).value(), options, std::move(goWorkerCommand), std::move(pages));
}

Session::Session(std::shared_ptr<db::Db> live, db::Options options, std::vector<std::string> goWorkerCommand,
                 std::shared_ptr<db::PageStore> pages)
    : options_(options),
      pages_(pages ? std::move(pages) : db::PageStore::create()),
      db_(std::move(live)),
      goHost_(workerCommand(std::move(goWorkerCommand))) {}

std::shared_ptr<db::Db> Session::live() {
  std::lock_guard<std::mutex> lock(mu_);
  // The pointer is copied under the lock, so a caller keeps its database alive even if reset swaps
  // db_ afterwards.
  return db_;
}

Result<std::shared_ptr<db::Db>> Session::at(std::string_view state) {
  if (isLive(state)) return live();
  std::lock_guard<std::mutex> lock(mu_);
  // Inspection databases are opened once per state and kept in inspect_ until a checkpoint for
  // that id replaces its image or the session is reset or closed; the live state never uses this
  // cache.
  if (auto cached = inspect_.find(state); cached != inspect_.end()) return cached->second;
  Result<SharedPages> image = imageLocked(state);
  if (!image) return fail(image.error());
  auto opened = db::Db::fromSnapshot(**image, options_);
  if (!opened) return fail(opened.error());
  std::shared_ptr<db::Db> inspection(std::move(opened).value());
  inspect_.emplace(std::string(state), inspection);
  return inspection;
}

Result<SharedImage> Session::snapshotOf(std::string_view state) {
  if (isLive(state)) {
    auto image = live()->snapshot();
    if (!image) return fail(image.error());
    return std::make_shared<const db::Image>(std::move(image).value());
  }
  // The empty state shares one empty image; a checkpoint's pages are flattened into bytes after
  // the lock is released.
  if (state == kStateEmpty) return emptyImage();
  SharedPages pages;
  {
    std::lock_guard<std::mutex> lock(mu_);
    Result<SharedPages> found = imageLocked(state);
    if (!found) return fail(found.error());
    pages = std::move(found).value();
  }
  return std::make_shared<const db::Image>(pages->bytes());
}

// Unlike at, each call opens a new database owned by the caller, so nothing done to it reaches the
// session's states.
Result<std::unique_ptr<db::Db>> Session::copyOf(std::string_view state) {
  if (isLive(state)) {
    auto image = live()->snapshot();
    if (!image) return fail(image.error());
    return db::Db::fromSnapshot(*image, options_);
  }
  SharedPages pages;
  {
    std::lock_guard<std::mutex> lock(mu_);
    Result<SharedPages> found = imageLocked(state);
    if (!found) return fail(found.error());
    pages = std::move(found).value();
  }
  return db::Db::fromSnapshot(*pages, options_);
}

Result<void> Session::checkpoint(std::string_view cellId) {
  std::shared_ptr<db::Db> database;
  SharedPages like;
  {
    std::lock_guard<std::mutex> lock(mu_);
    database = db_;
    like = lastPages_;
  }
  // The snapshot is taken outside the session lock: only the database's own lock is needed.
  auto image = database->snapshotPages(*pages_, like.get());
  if (!image) return fail(image.error());
  auto shared = std::make_shared<const db::PagedImage>(std::move(image).value());
  std::shared_ptr<db::Db> stale;
  SharedPages replaced;
  {
    std::lock_guard<std::mutex> lock(mu_);
    lastPages_ = shared;
    // A second checkpoint under the same cell id replaces the first.
    if (auto earlier = snaps_.find(cellId); earlier != snaps_.end()) {
      // The replaced image lets go of its pages after the lock is released.
      replaced = std::exchange(earlier->second, std::move(shared));
    } else {
      snaps_.emplace(std::string(cellId), std::move(shared));
    }
    // An inspection opened from the replaced image would show old data, so it is closed and
    // dropped; the next at reopens it from the new image.
    if (auto cached = inspect_.find(cellId); cached != inspect_.end()) {
      stale = std::move(cached->second);
      inspect_.erase(cached);
      (void)stale->close();
    }
  }
  return {};
}

Result<void> Session::restore(std::string_view state) {
  SharedPages image;
  std::shared_ptr<db::Db> target;
  {
    std::lock_guard<std::mutex> lock(mu_);
    Result<SharedPages> found = imageLocked(state);
    if (!found) return fail(found.error());
    image = std::move(found).value();
    target = db_;
  }
  auto restored = target->restore(*image);
  if (!restored) return restored;
  std::lock_guard<std::mutex> lock(mu_);
  // lastPages_ is updated only if no reset swapped the database during the restore.
  if (target == db_) lastPages_ = std::move(image);
  return {};
}

Result<void> Session::reset() {
  // The host's lock is taken before (never inside) the session lock.
  goHost_.reset();
  {
    std::lock_guard<std::mutex> lock(mu_);
    closeInspect();
  }
  // The new database is opened outside the lock. If opening fails, the old database and
  // checkpoints stay, but the inspections are already closed.
  auto fresh = openShared(options_);
  if (!fresh) return fail(fresh.error());
  std::shared_ptr<db::Db> old;
  // Freed after the lock: the pages go back to the store, which other sessions may use.
  std::map<std::string, SharedPages, std::less<>> dropped;
  {
    std::lock_guard<std::mutex> lock(mu_);
    old = std::exchange(db_, std::move(fresh).value());
    dropped.swap(snaps_);
    lastPages_.reset();
    goCells_.clear();
  }
  (void)old->close();
  return {};
}

void Session::close() {
  // Unlike reset, nothing is reopened: db_ is left pointing at a closed database.
  goHost_.reset();
  std::map<std::string, SharedPages, std::less<>> dropped;
  std::lock_guard<std::mutex> lock(mu_);
  closeInspect();
  (void)db_->close();
  dropped.swap(snaps_);
  lastPages_.reset();
  goCells_.clear();
}

std::vector<gocell::Source> Session::recordGoCell(const std::string& cellId, const std::string& code) {
  std::lock_guard<std::mutex> lock(mu_);
  // Running a recorded cell again replaces its code and drops every cell recorded after it; a new
  // id is appended. Example: with cells a, b, c recorded, a rerun of b leaves a and b.
  auto found =
      std::find_if(goCells_.begin(), goCells_.end(), [&](const gocell::Source& cell) { return cell.id == cellId; });
  if (found != goCells_.end()) {
    found->code = code;
    goCells_.erase(found + 1, goCells_.end());
  } else {
    goCells_.push_back(gocell::Source{cellId, code});
  }
  return goCells_;
}

std::vector<gocell::Source> Session::goCells() {
  std::lock_guard<std::mutex> lock(mu_);
  return goCells_;
}

size_t Session::checkpointBytes() {
  std::lock_guard<std::mutex> lock(mu_);
  size_t total = 0;
  // Sums the size that each checkpoint image reports.
  for (const auto& [name, image] : snaps_) total += image->size();
  return total;
}

Result<SharedPages> Session::imageLocked(std::string_view state) {
  // The caller must hold mu_. An unknown state fails with kStateUnknown as its message.
  if (state == kStateEmpty) return emptyPages();
  auto snap = snaps_.find(state);
  if (snap == snaps_.end()) return fail(std::string(kStateUnknown));
  return snap->second;
}

void Session::closeInspect() {
  // The caller must hold mu_; close results are ignored.
  for (auto& [name, inspection] : inspect_) (void)inspection->close();
  inspect_.clear();
}

}  // namespace tovrel::app
