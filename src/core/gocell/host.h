// Host: the parent side of a Go cell worker. One per document session. It starts the worker
// (a child process speaking JSON lines) on demand, sends it one cell at a time and collects
// what the cell prints and displays, answering the cell's database requests on the way.
//
// One evaluation: "eval" goes out; "log" entries are collected (consecutive printed texts
// merged, at most kMaxOutputBytes kept); each "db" request is answered by the caller's
// DbHandler with "dbres"; the evaluation ends at the "done" of its cell, after the time limit
// (the worker is killed: "timeout"), or when the worker's output ends ("crash", with the
// reason read from its standard error). A timeout or a crash leaves no worker: the next
// evaluation starts a fresh one, with a fresh interpreter.
//
// Threads and locks: mu_ is held for the whole of one Eval and by Reset, so one host runs one
// evaluation at a time. During an evaluation one reader thread decodes the worker's messages
// and hands them over one at a time; the DbHandler runs on the caller's thread between two
// messages (the time limit is noticed after it returns). Reset does not wait for a running
// evaluation to end by itself: through runningMu_ (never held while waiting for mu_) it kills
// the evaluation's worker first, so the evaluation ends at once, as stopped.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/gocell/child_process.h"
#include "core/gocell/output.h"
#include "core/gocell/records.h"
#include "core/result.h"

namespace tovrel::gocell {

// The time limit of one evaluation.
inline constexpr std::chrono::milliseconds kEvalTimeLimit{10'000};

// The message of an evaluation that a reset ended.
inline constexpr const char* kStoppedByReset = "stopped: the session was reset";

// Runs one database request of a cell: the SQL text and its arguments (numbers converted by
// fromJson). The error text of a failure goes back to the cell.
using DbHandler = std::function<Result<DbResult>(const std::string& sql, const std::vector<nlohmann::json>& args)>;

// Makes the command that starts a worker: the executable and its arguments.
using WorkerCommand = std::function<std::vector<std::string>()>;

struct HostOptions {
  std::chrono::milliseconds timeLimit = kEvalTimeLimit;
  size_t maxOutputBytes = kMaxOutputBytes;
};

class Host {
 public:
  explicit Host(WorkerCommand command, HostOptions options = {});
  ~Host();  // kills a running worker
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Evaluates one cell in the worker, starting the worker when none is alive. Never fails:
  // every failure is the result's error.
  EvalResult eval(const std::string& cellId, const std::string& code, const DbHandler& handler);

  // Stops the worker if one runs; the next Eval starts a fresh one. An evaluation under way
  // ends promptly with the error {"crash", kStoppedByReset} and its logs so far; an Eval
  // waiting to start is not affected.
  void reset();

  // Whether a worker is running (for tests and measurements).
  bool alive();

 private:
  struct Message;
  class Handoff;

  Result<void> start();                                                  // REQUIRES: mu_ held
  void kill();                                                           // REQUIRES: mu_ held
  void forgetWorker();                                                   // REQUIRES: mu_ held
  Error crashed();                                                       // REQUIRES: mu_ held
  bool send(const nlohmann::json& message);                              // REQUIRES: mu_ held
  bool answer(const nlohmann::json& request, const DbHandler& handler);  // REQUIRES: mu_ held
  void readMessages(Handoff& handoff, const std::string& cellId,
                    std::chrono::steady_clock::time_point deadline);  // the reader thread

  WorkerCommand command_;
  HostOptions options_;
  std::mutex mu_;
  std::unique_ptr<ChildProcess> worker_;  // GUARDED_BY(mu_); null when not alive

  // What Reset may reach without mu_: whether an evaluation is under way, its worker (cleared
  // before worker_ lets the process go) and whether a reset stopped it.
  std::mutex runningMu_;
  bool evaluating_ = false;          // GUARDED_BY(runningMu_)
  ChildProcess* running_ = nullptr;  // GUARDED_BY(runningMu_)
  bool stopped_ = false;             // GUARDED_BY(runningMu_)
};

}  // namespace tovrel::gocell
