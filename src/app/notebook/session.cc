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
  static const SharedImage empty = std::make_shared<const db::Image>();
  return empty;
}

gocell::WorkerCommand workerCommand(std::vector<std::string> given) {
  if (!given.empty()) return [given] { return given; };
  return [] { return std::vector<std::string>{gocell::ownExecutable("tovrelkit"), "--gocell-worker"}; };
}

}  // namespace

Result<std::shared_ptr<Session>> Session::create(db::Options options, std::vector<std::string> goWorkerCommand) {
  auto live = openShared(options);
  if (!live) return fail(live.error());
  return std::make_shared<Session>(std::move(live).value(), options, std::move(goWorkerCommand));
}

Session::Session(std::shared_ptr<db::Db> live, db::Options options, std::vector<std::string> goWorkerCommand)
    : options_(options), db_(std::move(live)), goHost_(workerCommand(std::move(goWorkerCommand))) {}

std::shared_ptr<db::Db> Session::live() {
  std::lock_guard<std::mutex> lock(mu_);
  return db_;
}

Result<std::shared_ptr<db::Db>> Session::at(std::string_view state) {
  if (isLive(state)) return live();
  std::lock_guard<std::mutex> lock(mu_);
  if (auto cached = inspect_.find(state); cached != inspect_.end()) return cached->second;
  Result<SharedImage> image = imageLocked(state);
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
  std::lock_guard<std::mutex> lock(mu_);
  return imageLocked(state);
}

Result<void> Session::checkpoint(std::string_view cellId) {
  // The snapshot is taken before the session lock: only the database's own lock is needed.
  auto image = live()->snapshot();
  if (!image) return fail(image.error());
  auto shared = std::make_shared<const db::Image>(std::move(image).value());
  std::shared_ptr<db::Db> stale;
  {
    std::lock_guard<std::mutex> lock(mu_);
    snaps_.insert_or_assign(std::string(cellId), std::move(shared));
    if (auto cached = inspect_.find(cellId); cached != inspect_.end()) {
      stale = std::move(cached->second);
      inspect_.erase(cached);
      (void)stale->close();
    }
  }
  return {};
}

Result<void> Session::restore(std::string_view state) {
  SharedImage image;
  std::shared_ptr<db::Db> target;
  {
    std::lock_guard<std::mutex> lock(mu_);
    Result<SharedImage> found = imageLocked(state);
    if (!found) return fail(found.error());
    image = std::move(found).value();
    target = db_;
  }
  return target->restore(*image);
}

Result<void> Session::reset() {
  // The host's lock is taken before (never inside) the session lock.
  goHost_.reset();
  {
    std::lock_guard<std::mutex> lock(mu_);
    closeInspect();
  }
  auto fresh = openShared(options_);
  if (!fresh) return fail(fresh.error());
  std::shared_ptr<db::Db> old;
  {
    std::lock_guard<std::mutex> lock(mu_);
    old = std::exchange(db_, std::move(fresh).value());
    snaps_.clear();
    goCells_.clear();
  }
  (void)old->close();
  return {};
}

void Session::close() {
  goHost_.reset();
  std::lock_guard<std::mutex> lock(mu_);
  closeInspect();
  (void)db_->close();
  snaps_.clear();
  goCells_.clear();
}

std::vector<gocell::Source> Session::recordGoCell(const std::string& cellId, const std::string& code) {
  std::lock_guard<std::mutex> lock(mu_);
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
  for (const auto& [name, image] : snaps_) total += image->size();
  return total;
}

Result<SharedImage> Session::imageLocked(std::string_view state) {
  if (state == kStateEmpty) return emptyImage();
  auto snap = snaps_.find(state);
  if (snap == snaps_.end()) return fail(std::string(kStateUnknown));
  return snap->second;
}

void Session::closeInspect() {
  for (auto& [name, inspection] : inspect_) (void)inspection->close();
  inspect_.clear();
}

}  // namespace tovrel::app
