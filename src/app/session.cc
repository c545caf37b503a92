/*
 * Keeps a live database, checkpoint images of it keyed by cell id, and inspection databases opened
 * from those images on demand. mu_ guards all three; snapshotting and restoring run on a pointer
 * copied out under it. A state is live, kStateEmpty or a checkpoint name; others fail with
 * kStateUnknown.
 */
#include "app/session.h"

#include <utility>

namespace tovrel::app {

namespace {

// Moves the unique owner from Open into a shared_ptr, so callers holding live() keep that database
// alive across a reset.
Result<std::shared_ptr<db::DB>> openShared(db::Options options) {
  auto opened = db::DB::Open(options);
  if (!opened) return fail(opened.error());
  return std::shared_ptr<db::DB>(std::move(opened).value());
}

// Built once on first use; every empty state shares this image.
const SharedImage& emptyImage() {
  static const SharedImage empty = std::make_shared<const db::Image>();
  return empty;
}

}  // namespace

Result<std::shared_ptr<Session>> Session::Create(db::Options options) {
  auto live = openShared(options);
  if (!live) return fail(live.error());
  return std::make_shared<Session>(std::move(live).value(), options);
}

Session::Session(std::shared_ptr<db::DB> live, db::Options options)
    : options_(options), db_(std::move(live)) {}

std::shared_ptr<db::DB> Session::live() {
  std::lock_guard<std::mutex> lock(mu_);
  return db_;
}

Result<std::shared_ptr<db::DB>> Session::at(std::string_view state) {
  // The live check comes before locking because live() takes mu_ itself, and std::mutex is not
  // recursive.
  if (isLive(state)) return live();
  std::lock_guard<std::mutex> lock(mu_);
  // An inspection stays cached per state name until checkpoint or reset closes it, so repeated
  // calls share one database.
  if (auto cached = inspect_.find(state); cached != inspect_.end()) return cached->second;
  SharedImage image;
  if (state == kStateEmpty) {
    image = emptyImage();
  } else if (auto snap = snaps_.find(state); snap != snaps_.end()) {
    image = snap->second;
  } else {
    return fail(std::string(kStateUnknown));
  }
  auto opened = db::DB::FromSnapshot(*image, options_);
  if (!opened) return fail(opened.error());
  std::shared_ptr<db::DB> inspection(std::move(opened).value());
  inspect_.emplace(std::string(state), inspection);
  return inspection;
}

Result<SharedImage> Session::snapshotOf(std::string_view state) {
  if (isLive(state)) {
    auto image = live()->Snapshot();
    if (!image) return fail(image.error());
    return std::make_shared<const db::Image>(std::move(image).value());
  }
  if (state == kStateEmpty) return emptyImage();
  std::lock_guard<std::mutex> lock(mu_);
  auto snap = snaps_.find(state);
  if (snap == snaps_.end()) return fail(std::string(kStateUnknown));
  return snap->second;
}

Result<void> Session::checkpoint(std::string_view cellId) {
  // The snapshot is taken before the session lock: only the database's own lock is needed.
  auto image = live()->Snapshot();
  if (!image) return fail(image.error());
  auto shared = std::make_shared<const db::Image>(std::move(image).value());
  std::shared_ptr<db::DB> stale;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Replacing a cell's checkpoint closes and drops its inspection, opened from the old image, so
    // at() reopens from the new one.
    snaps_.insert_or_assign(std::string(cellId), std::move(shared));
    if (auto cached = inspect_.find(cellId); cached != inspect_.end()) {
      stale = std::move(cached->second);
      inspect_.erase(cached);
      (void)stale->Close();
    }
  }
  return {};
}

Result<void> Session::restore(std::string_view state) {
  SharedImage image;
  std::shared_ptr<db::DB> target;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (state == kStateEmpty) {
      image = emptyImage();
    } else if (auto snap = snaps_.find(state); snap != snaps_.end()) {
      image = snap->second;
    } else {
      return fail(std::string(kStateUnknown));
    }
    // The pointer is copied so Restore runs without mu_ and on a database that a concurrent reset
    // cannot free.
    target = db_;
  }
  return target->Restore(*image);
}

Result<void> Session::reset() {
  // The Go worker host is reset here once Go cells exist.
  {
    std::lock_guard<std::mutex> lock(mu_);
    closeInspect();
  }
  // Opened unlocked; only the swap and checkpoint clearing hold mu_, and the old database closes
  // after.
  auto fresh = openShared(options_);
  if (!fresh) return fail(fresh.error());
  std::shared_ptr<db::DB> old;
  {
    std::lock_guard<std::mutex> lock(mu_);
    old = std::exchange(db_, std::move(fresh).value());
    snaps_.clear();
  }
  (void)old->Close();
  return {};
}

void Session::close() {
  std::lock_guard<std::mutex> lock(mu_);
  closeInspect();
  (void)db_->Close();
  snaps_.clear();
}

size_t Session::checkpointBytes() {
  std::lock_guard<std::mutex> lock(mu_);
  size_t total = 0;
  // Counts stored checkpoint images only; the shared empty image and inspections add nothing.
  for (const auto& [name, image] : snaps_) total += image->size();
  return total;
}

// Callers hold mu_.
void Session::closeInspect() {
  for (auto& [name, inspection] : inspect_) (void)inspection->Close();
  inspect_.clear();
}

}  // namespace tovrel::app
