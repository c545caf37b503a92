/*
 * Runs PHP cells through a helper host process and manages the runtime module on disk. Host calls
 * go through ask, which turns a reply's failure into an error; runMu_ serializes run and remove. A
 * run snapshots the database under a hold, writes code and image to a work directory, and asks the
 * host to run them. It then classifies the report and restores the database only when a sound,
 * changed file comes back. prepareLater starts at most one delayed warm-up thread, which the
 * destructor can wake early.
 */
#include "core/phpcell/runner.h"

#include <sys/stat.h>

#include <utility>

#include "core/phpcell/classify.h"
#include "core/phpcell/database_file.h"
#include "core/phpcell/work_dir.h"

namespace tovrel::phpcell {

namespace {

std::vector<std::string> hostCommand(const std::string& helper, const std::string& dir) {
  // With no helper path the command is empty, and the host's requests fail with the unavailable
  // reason.
  if (helper.empty()) return {};
  return {helper, "php", dir};
}

}  // namespace

Runner::Runner(std::string dir, std::string helper, std::string unavailableReason)
    : dir_(std::move(dir)),
      host_(hostCommand(helper, dir_), "the PHP host",
            unavailableReason.empty() ? "the PHP host is not available" : std::move(unavailableReason)) {}

Runner::~Runner() {
  std::thread preparer;
  {
    std::lock_guard<std::mutex> lock(preparerMu_);
    closing_ = true;
    // The thread is moved out under the lock but joined after releasing it, since the waiting
    // thread needs preparerMu_ to observe closing_.
    preparer = std::move(preparer_);
  }
  preparerWake_.notify_all();
  if (preparer.joinable()) preparer.join();
}

Result<nlohmann::json> Runner::ask(nlohmann::json message, std::optional<std::chrono::milliseconds> timeLimit,
                                   gocell::ServiceClient::Progress onProgress) {
  auto reply = host_.request(std::move(message), timeLimit, std::move(onProgress));
  if (!reply) return reply;
  if (auto failure = gocell::replyFailure(*reply, gocell::ReplyError::kFailure)) return fail(*failure);
  return reply;
}

bool Runner::installed() const {
  struct stat st {};
  std::string module = dir_ + "/" + kModuleName;
  return ::stat(module.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == kModuleSize;
}

Result<void> Runner::install(const std::function<void(int64_t)>& progress) {
  if (installed()) return {};
  auto reply = ask(nlohmann::json{{"op", "install"}}, std::nullopt, progress);
  if (!reply) return fail(reply.error());
  return {};
}

Result<void> Runner::remove() {
  std::lock_guard<std::mutex> lock(runMu_);
  auto reply = ask(nlohmann::json{{"op", "remove"}}, std::nullopt);
  if (!reply) return fail(reply.error());
  return {};
}

void Runner::prepare() {
  if (!installed()) return;
  (void)ask(nlohmann::json{{"op", "prepare"}}, kHostGrace);
}

void Runner::prepareLater(std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> lock(preparerMu_);
  if (preparer_.joinable() || closing_) return;
  preparer_ = std::thread([this, delay] {
    {
      std::unique_lock<std::mutex> wait(preparerMu_);
      // wait_for returns true only when closing_ was set, so a closing runner skips prepare; after
      // the full delay the host is prepared.
      if (preparerWake_.wait_for(wait, delay, [this] { return closing_; })) return;
    }
    prepare();
  });
}

Result<Outcome> Runner::run(std::string_view code, db::Db& database) {
  std::lock_guard<std::mutex> lock(runMu_);
  if (!installed()) return fail(kNotInstalled);
  db::Db::Hold held = database.hold();
  auto image = held.snapshot();
  if (!image) return fail(image.error());
  auto dir = WorkDir::create(code, *image);
  if (!dir) return fail(dir.error());
  nlohmann::json message{{"op", "run"}, {"workDir", (*dir)->path()}, {"timeoutMs", kRunTimeLimit.count()}};
  auto reply = ask(std::move(message), kRunTimeLimit + kHostGrace);
  if (!reply) return fail(reply.error());
  RunReport report = runReportFromJson(reply->value("run", nlohmann::json::object()));
  Outcome outcome{std::move(report.output), classify(report, cellCode(code).lineOffset), false};
  auto changed = readBackDatabase((*dir)->databasePath(), *image);
  // A damaged database becomes the cell's "runtime" error rather than a failure of run, so the
  // cell's output is still returned.
  if (!changed) {
    // The live database stays as it was; the cell says why its changes are not there.
    outcome.error = PhpError{"runtime", changed.error(), 0};
    return outcome;
  }
  if (changed->has_value()) {
    if (auto restored = held.restore(**changed); !restored) return fail(restored.error());
    outcome.restored = true;
  }
  return outcome;
}

}  // namespace tovrel::phpcell
