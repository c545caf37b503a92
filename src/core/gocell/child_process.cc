/*
 * Starts a helper with posix_spawnp, with its standard input on one end of a socket pair and its
 * standard output and error on pipes. The parent keeps the other ends: writeAll sends on the
 * socket, readLine buffers the output pipe across calls, and a thread drains standard error into a
 * bounded string under errorsMu_. terminate and kill share terminateMu_ and terminated_, so a kill
 * never signals a process that terminate has already reaped. The destructor runs terminate before
 * closing the output pipe.
 */
#include "core/gocell/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The environment handed to the child, so that it inherits this process's variables.
extern char** environ;

namespace tovrel::gocell {

namespace {

// Setting -1 makes a second call harmless, which closeAll relies on after partial setup.
void closeQuietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Spawn settings: default SIGPIPE handling and an empty signal mask in the child, whatever
// the application set for itself.
struct SpawnAttributes {
  posix_spawnattr_t attr;
  SpawnAttributes() {
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    // Resets SIGPIPE to its default action in the child even if this process ignores it; the flags
    // below make these settings take effect.
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // A process group of its own, so that terminate reaches anything the child started
    // (which would otherwise keep the output pipes open).
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
};

}  // namespace

Result<std::unique_ptr<ChildProcess>> ChildProcess::start(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return fail("no command to start");
  // Ends start at -1 so closeAll closes only the pairs that were created.
  int input[2] = {-1, -1}, output[2] = {-1, -1}, errors[2] = {-1, -1};
  auto closeAll = [&] {
    for (int* pair : {input, output, errors}) {
      closeQuietly(pair[0]);
      closeQuietly(pair[1]);
    }
  };
  // Close-on-exec keeps the parent's ends out of every child. The dup2 actions below give the
  // child copies on 0, 1 and 2 without that flag.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0 || ::pipe2(output, O_CLOEXEC) != 0 ||
      ::pipe2(errors, O_CLOEXEC) != 0) {
    // The message is taken before closeAll, whose close calls may change errno.
    std::string reason = std::strerror(errno);
    closeAll();
    return fail("start " + argv[0] + ": " + reason);
  }
  // The child reads only: its end of the socket is shut for writing.
  ::shutdown(input[1], SHUT_WR);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[1], 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  SpawnAttributes attributes;

  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns its error number instead of setting errno, hence strerror(started).
  int started = posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes.attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    closeAll();
    return fail("start " + argv[0] + ": " + std::strerror(started));
  }
  // Once the parent drops the child's ends, the pipes reach end of file as soon as the child side
  // closes them.
  closeQuietly(input[1]);
  closeQuietly(output[1]);
  closeQuietly(errors[1]);
  return std::unique_ptr<ChildProcess>(new ChildProcess(pid, input[0], output[0], errors[0]));
}

ChildProcess::ChildProcess(pid_t pid, int input, int output, int errors) : pid_(pid), input_(input), output_(output) {
  errorsReader_ = std::thread([this, errors] { captureStandardError(errors); });
}

// terminate reaps the child and joins the reader; the second join check is then false. The output
// pipe closes last, after any reader sees End.
ChildProcess::~ChildProcess() {
  terminate();
  if (errorsReader_.joinable()) errorsReader_.join();
  closeQuietly(output_);
}

// Reading goes on after the cap so the child never blocks on a full pipe. For example, with 1000
// bytes of room left, an 8192-byte chunk adds 1000, and later chunks add nothing.
void ChildProcess::captureStandardError(int errors) {
  char chunk[8192];
  for (;;) {
    ssize_t got = ::read(errors, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    std::lock_guard<std::mutex> lock(errorsMu_);
    size_t room = kMaxStandardErrorBytes - std::min(kMaxStandardErrorBytes, errors_.size());
    errors_.append(chunk, std::min(room, size_t(got)));
  }
  ::close(errors);
}

bool ChildProcess::writeAll(std::string_view data) {
  while (!data.empty()) {
    if (input_ < 0) return false;
    ssize_t sent = ::send(input_, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data.remove_prefix(size_t(sent));
  }
  return true;
}

// scanned_ spares rescanning bytes already known to hold no line feed. For a 70 MiB line, once the
// buffer passes kMaxLineBytes its first 256 bytes are kept, the rest up to the line feed is
// dropped, and TooLong is returned; bytes after that line feed stay buffered. End while skipping
// returns End.
ChildProcess::Read ChildProcess::readLine(std::string& line) {
  bool skipping = false;  // inside a line past the bound: drop bytes up to its line feed
  for (;;) {
    size_t newline = buffer_.find('\n', scanned_);
    if (newline != std::string::npos) {
      if (skipping) {
        buffer_.erase(0, newline + 1);
        scanned_ = 0;
        return Read::TooLong;
      }
      line.assign(buffer_, 0, newline);
      buffer_.erase(0, newline + 1);
      scanned_ = 0;
      return Read::Line;
    }
    scanned_ = buffer_.size();
    if (buffer_.size() > kMaxLineBytes) {
      if (!skipping) line.assign(buffer_, 0, kTooLongHeadBytes);
      skipping = true;
      buffer_.clear();
      scanned_ = 0;
    }
    char chunk[4096];
    ssize_t got = ::read(output_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // A partial line stays in buffer_ when End is returned.
    if (got <= 0) return Read::End;
    buffer_.append(chunk, size_t(got));
  }
}

// The flag makes this run once. The group is killed so the stderr reader reaches end of file and
// can be joined after waitpid reaps the child.
void ChildProcess::terminate() {
  std::lock_guard<std::mutex> lock(terminateMu_);
  if (terminated_) return;
  terminated_ = true;
  closeQuietly(input_);
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
  if (errorsReader_.joinable()) errorsReader_.join();
}

void ChildProcess::kill() {
  // Under terminateMu_ the child is not reaped yet, so its process id is still its own.
  std::lock_guard<std::mutex> lock(terminateMu_);
  if (terminated_) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
}

std::string ChildProcess::standardError() {
  std::lock_guard<std::mutex> lock(errorsMu_);
  return errors_;
}

}  // namespace tovrel::gocell
