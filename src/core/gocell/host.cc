#include "core/gocell/host.h"

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <optional>
#include <thread>
#include <utility>

#include "core/gocell/crash_reason.h"
#include "core/gocell/wire.h"
#include "core/time/duration.h"

namespace tovrel::gocell {

using Clock = std::chrono::steady_clock;

// One message read from the worker: its JSON and the size of its line, or a line that was
// too long to keep (oversized, with the start of the line in head).
struct Host::Message {
  nlohmann::json json;
  size_t bytes = 0;
  bool oversized = false;
  std::string head;
};

// The reader thread's hand-over to the evaluation: messages in order through a small bounded
// queue (a worker that writes faster than the evaluation takes waits for it), then the end of
// the worker's output. The evaluation abandons it when it ends first (time limit, failed
// write); the reader then stops without handing over more.
class Host::Handoff {
 public:
  static constexpr size_t kCapacity = 64;

  // Reader side: false when the evaluation no longer listens.
  bool put(Message message) {
    std::unique_lock<std::mutex> lock(mu_);
    changed_.wait(lock, [&] { return queue_.size() < kCapacity || abandoned_; });
    if (abandoned_) return false;
    queue_.push_back(std::move(message));
    if (queue_.size() == 1) changed_.notify_all();
    return true;
  }
  void end() {
    std::lock_guard<std::mutex> lock(mu_);
    ended_ = true;
    changed_.notify_all();
  }

  // Evaluation side: the next message, or nullopt with *ended telling whether the output
  // ended (else the deadline passed).
  std::optional<Message> take(Clock::time_point deadline, bool* ended) {
    std::unique_lock<std::mutex> lock(mu_);
    changed_.wait_until(lock, deadline, [&] { return !queue_.empty() || ended_; });
    *ended = false;
    if (!queue_.empty()) {
      std::optional<Message> taken = std::move(queue_.front());
      queue_.pop_front();
      if (queue_.size() == kCapacity - 1) changed_.notify_all();
      return taken;
    }
    *ended = ended_;
    return std::nullopt;
  }
  void abandon() {
    std::lock_guard<std::mutex> lock(mu_);
    abandoned_ = true;
    changed_.notify_all();
  }

  // Set by the evaluation once its output is cut: the reader then skips decoding printed
  // output and hands over only its size.
  std::atomic<bool> discardLogs{false};

 private:
  std::mutex mu_;
  std::condition_variable changed_;
  std::deque<Message> queue_;  // GUARDED_BY(mu_)
  bool ended_ = false;         // GUARDED_BY(mu_)
  bool abandoned_ = false;     // GUARDED_BY(mu_)
};

namespace {

// How the worker's encoder begins every "log" message (fields in declaration order).
constexpr std::string_view kLogPrefix = "{\"op\":\"log\"";
// How it begins a database request: the request number comes before the SQL and arguments,
// so it is within the start of a request too large to read.
constexpr std::string_view kDbRequestPrefix = "{\"op\":\"db\",\"req\":";

// The answer to a database request the host could not read for its size.
constexpr std::string_view kRequestTooLarge = "database request too large: more than 64 MiB of SQL and arguments";

// The request number at the start of a database request's line, when it is one.
std::optional<int64_t> requestNumberOf(std::string_view head) {
  if (!head.starts_with(kDbRequestPrefix)) return std::nullopt;
  head.remove_prefix(kDbRequestPrefix.size());
  int64_t number = 0;
  auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), number);
  if (error != std::errc() || end == head.data()) return std::nullopt;
  return number;
}

std::string textMember(const nlohmann::json& message, const char* key) {
  auto found = message.find(key);
  return found != message.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

Host::Host(WorkerCommand command, HostOptions options) : command_(std::move(command)), options_(options) {}

Host::~Host() {
  std::lock_guard<std::mutex> lock(mu_);
  kill();
}

bool Host::alive() {
  std::lock_guard<std::mutex> lock(mu_);
  return worker_ != nullptr;
}

void Host::reset() {
  {
    // An evaluation holds mu_ until its worker ends: end the worker first.
    std::lock_guard<std::mutex> lock(runningMu_);
    if (evaluating_) {
      stopped_ = true;
      if (running_) running_->kill();
    }
  }
  std::lock_guard<std::mutex> lock(mu_);
  kill();
}

void Host::forgetWorker() {
  std::lock_guard<std::mutex> lock(runningMu_);
  running_ = nullptr;
}

Result<void> Host::start() {
  auto started = ChildProcess::start(command_());
  if (!started) return fail(started.error());
  worker_ = std::move(started).value();
  return {};
}

void Host::kill() {
  if (!worker_) return;
  forgetWorker();
  worker_->terminate();
  worker_.reset();
}

Error Host::crashed() {
  forgetWorker();
  worker_->terminate();
  std::string reason = crashReason(worker_->standardError());
  worker_.reset();
  return Error{"crash", reason};
}

bool Host::send(const nlohmann::json& message) { return worker_->writeAll(encodeLine(message)); }

void Host::readMessages(Handoff& handoff, const std::string& cellId, Clock::time_point deadline) {
  std::string line;
  for (;;) {
    ChildProcess::Read read = worker_->readLine(line);
    if (read == ChildProcess::Read::End) {
      handoff.end();
      return;
    }
    Message message;
    if (read == ChildProcess::Read::TooLong) {
      message.oversized = true;
      message.head = std::move(line);
    } else if (handoff.discardLogs.load(std::memory_order_relaxed) && line.starts_with(kLogPrefix)) {
      message.bytes = line.size();  // dropped unread: the output is cut already
    } else {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // blank between objects
      message.json = nlohmann::json::parse(line, nullptr, false);
      if (message.json.is_discarded() || !message.json.is_object()) {
        handoff.end();  // not a message: the worker is broken
        return;
      }
      message.bytes = line.size();
    }
    if (Clock::now() >= deadline) return;
    bool isOwnDone = !message.oversized && message.json.is_object() && textMember(message.json, "op") == "done" &&
                     textMember(message.json, "id") == cellId;
    if (!handoff.put(std::move(message)) || isOwnDone) return;
  }
}

bool Host::answer(const nlohmann::json& request, const DbHandler& handler) {
  std::vector<nlohmann::json> args;
  if (auto given = request.find("args"); given != request.end() && given->is_array())
    for (const auto& arg : *given) args.push_back(fromJson(arg));
  nlohmann::json reply{{"op", "dbres"}};
  if (auto req = request.find("req"); req != request.end() && req->is_number()) reply["req"] = *req;
  Result<DbResult> outcome =
      handler ? handler(textMember(request, "sql"), args) : Result<DbResult>(fail("no database"));
  if (!outcome) {
    reply["dbError"] = outcome.error();
  } else {
    nlohmann::json result = outcome.value();
    for (auto& row : result["rows"]) row = finiteOrNull(row);
    reply["result"] = std::move(result);
  }
  return send(reply);
}

EvalResult Host::eval(const std::string& cellId, const std::string& code, const DbHandler& handler) {
  std::lock_guard<std::mutex> lock(mu_);
  {
    std::lock_guard<std::mutex> running(runningMu_);
    evaluating_ = true;
    stopped_ = false;
  }
  // Runs at every way out, while mu_ is still held.
  struct Evaluating {
    Host& host;
    ~Evaluating() {
      std::lock_guard<std::mutex> running(host.runningMu_);
      host.evaluating_ = false;
      host.running_ = nullptr;
    }
  } evaluating{*this};
  auto stoppedByReset = [&] {
    std::lock_guard<std::mutex> running(runningMu_);
    return stopped_;
  };
  // A worker that ended on its own is a crash; one that a reset ended is a stopped cell.
  auto workerEnded = [&](std::vector<Entry> logs) {
    Error error = crashed();
    if (stoppedByReset()) error = Error{"crash", kStoppedByReset};
    return EvalResult{std::move(logs), std::move(error)};
  };

  if (!worker_) {
    if (auto started = start(); !started) return EvalResult{{}, Error{"crash", started.error()}};
  }
  {
    std::lock_guard<std::mutex> running(runningMu_);
    if (!stopped_) running_ = worker_.get();
  }
  if (stoppedByReset()) {
    kill();
    return EvalResult{{}, Error{"crash", kStoppedByReset}};
  }
  const Clock::time_point deadline = Clock::now() + options_.timeLimit;
  nlohmann::json eval{{"op", "eval"}, {"id", cellId}, {"code", code}};
  if (cellId.empty()) eval.erase("id");
  if (code.empty()) eval.erase("code");
  if (!send(eval)) return workerEnded({});

  Handoff handoff;
  std::thread reader([&] { readMessages(handoff, cellId, deadline); });
  // Ends the reader before the evaluation returns: a killed worker's output ends, so a reader
  // blocked in a read wakes up; one blocked in a hand-over is released by abandon.
  auto stopReader = [&](bool killWorker) {
    handoff.abandon();
    if (killWorker) worker_->terminate();
    reader.join();
  };

  LogCollector logs(options_.maxOutputBytes);
  for (;;) {
    bool ended = false;
    std::optional<Message> message = handoff.take(deadline, &ended);
    if (!message && ended) {
      stopReader(false);
      return workerEnded(std::move(logs).finish());
    }
    if (!message) {
      stopReader(true);
      kill();
      return EvalResult{std::move(logs).finish(), Error{"timeout", timeutil::formatDuration(options_.timeLimit)}};
    }
    if (message->oversized) {
      // A database request too large to read is still answered, or the cell would wait for
      // its answer until the time limit.
      if (std::optional<int64_t> req = requestNumberOf(message->head)) {
        if (!send(nlohmann::json{{"op", "dbres"}, {"req", *req}, {"dbError", kRequestTooLarge}})) {
          stopReader(true);
          return workerEnded({});
        }
        continue;
      }
    }
    if (message->oversized || message->json.is_null()) {
      // Too long to keep, or skipped after the cut: counts against the bound only.
      logs.add(Entry{"display", {}}, message->oversized ? kMaxLineBytes : message->bytes);
      continue;
    }
    const nlohmann::json& json = message->json;
    std::string op = textMember(json, "op");
    if (op == "log") {
      auto entry = json.find("entry");
      if (entry != json.end() && entry->is_object()) logs.add(entryFromJson(*entry), message->bytes);
      if (logs.cut()) handoff.discardLogs.store(true, std::memory_order_relaxed);
    } else if (op == "db") {
      if (!answer(json, handler)) {
        stopReader(true);
        return workerEnded({});
      }
    } else if (op == "done" && textMember(json, "id") == cellId) {
      stopReader(false);
      std::optional<Error> error;
      if (auto failed = json.find("error"); failed != json.end() && failed->is_object()) error = errorFromJson(*failed);
      return EvalResult{std::move(logs).finish(), std::move(error)};
    }
  }
}

}  // namespace tovrel::gocell
