// Runner: the PHP runtime of the application. It knows whether the module is installed (by
// its file), has the helper's PHP host install, remove and compile it, and runs PHP cells
// against a session database, one run at a time in the whole process.
//
// A run takes the run lock first and then holds the database's lock from the snapshot it
// hands to PHP to the restore of what comes back, so a page's query or any other call that
// changes the database waits as it does during an SQL cell instead of being overwritten.
// The restore goes into the same database object that was snapshotted: when the session was
// reset meanwhile, that object is the discarded database and the result is dropped with it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/db/db.h"
#include "core/gocell/service_client.h"
#include "core/phpcell/records.h"
#include "core/result.h"

namespace tovrel::phpcell {

// A run's time limit, and how much longer the host may take to report it.
inline constexpr std::chrono::milliseconds kRunTimeLimit{10'000};
inline constexpr std::chrono::milliseconds kHostGrace{30'000};

// What a run gives the cell.
struct Outcome {
  std::string output;
  std::optional<PhpError> error;
  bool restored = false;  // the database was replaced by the run's file
};

class Runner {
 public:
  // dir: the runtime folder (module, partial download, compilation cache). helper: the
  // tovrelkit-helper executable, empty when none can be found (unavailableReason says why).
  Runner(std::string dir, std::string helper, std::string unavailableReason = {});
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // The module file exists with its exact size.
  bool installed() const;
  Status status() const { return Status{installed()}; }
  // Downloads the module when it is not installed; progress receives the bytes so far, about
  // every 256 KiB and at the full size. Then the background compilation starts.
  Result<void> install(const std::function<void(int64_t)>& progress);
  // Removes the module, its partial download and compiled code; waits for a run under way.
  Result<void> remove();
  // When installed, starts the host's background compilation (it starts the host).
  void prepare();
  // prepare() on a thread of its own once delay has passed, so that neither the host's start
  // nor the compilation it begins (seconds of both cores) competes with the application's
  // start. Once per runner; later calls do nothing. Returns at once. The destructor drops a
  // prepare that has not begun and waits for one under way.
  void prepareLater(std::chrono::milliseconds delay);
  // Runs code against database. Fails with kNotInstalled (the database untouched), when the
  // snapshot, the work folder, the host or the restore fail; everything PHP does is in the
  // Outcome, including a damaged database file ("runtime", the database left as it was).
  Result<Outcome> run(std::string_view code, db::Db& database);

 private:
  // Sends a request to the PHP host; a reply with "fail" (a request the host could not
  // handle) or a non-empty "error" fails with that text (gocell::replyFailure).
  Result<nlohmann::json> ask(nlohmann::json message, std::optional<std::chrono::milliseconds> timeLimit,
                             gocell::ServiceClient::Progress onProgress = {});

  std::string dir_;
  gocell::ServiceClient host_;
  std::mutex runMu_;  // one run at a time in the process

  // The delayed prepare: preparer_ is started once by prepareLater and joined by the
  // destructor, which sets closing_ to end its wait early.
  std::mutex preparerMu_;
  std::condition_variable preparerWake_;
  bool closing_ = false;  // GUARDED_BY(preparerMu_)
  std::thread preparer_;  // GUARDED_BY(preparerMu_)
};

}  // namespace tovrel::phpcell
