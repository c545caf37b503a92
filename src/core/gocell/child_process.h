// A helper child process talking JSON lines: its standard input is a socket (so that writing
// to a child that died fails with an error instead of raising SIGPIPE in the application), its
// standard output a pipe read line by line, and its standard error is captured by a thread
// into a bounded buffer, read to explain a crash.
//
// Thread safety: writeAll is called by one thread at a time (the owner serialises it);
// readLine by one thread at a time; terminate, kill and standardError from any thread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/result.h"

namespace tovrel::gocell {

// At most this much of the child's standard error is kept (the start of it: that is where
// the Go run time writes the reason of a crash, before the stack traces).
inline constexpr size_t kMaxStandardErrorBytes = 256 * 1024;
// A line of the child's output longer than this is skipped and reported as too long.
inline constexpr size_t kMaxLineBytes = 64 * 1024 * 1024;
// How much of a skipped line readLine keeps.
inline constexpr size_t kTooLongHeadBytes = 256;

class ChildProcess {
 public:
  // Starts argv[0] (looked up on PATH when it has no slash) with argv, the environment of
  // this process, no other open descriptors and default signal handling. A failure to start
  // (for example a missing executable) is returned as its text.
  static Result<std::unique_ptr<ChildProcess>> start(const std::vector<std::string>& argv);

  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Writes all of data to the child's standard input; false when the child does not take it.
  bool writeAll(std::string_view data);

  enum class Read { Line, End, TooLong };
  // The next line of the child's standard output, without its line feed. End when the output
  // ended (or failed) before a whole line; TooLong for a line past kMaxLineBytes (skipped; line
  // then holds its first kTooLongHeadBytes bytes, so the reader can tell what it was).
  // The buffer is kept between calls.
  Read readLine(std::string& line);

  // Closes the child's standard input, kills it (with its process group) and waits for it.
  // Idempotent. A thread blocked
  // in readLine then sees End.
  void terminate();

  // Kills the child (with its process group) and returns at once, closing nothing: a thread
  // blocked in readLine then sees End and writeAll fails, and the owner still calls terminate.
  // For another thread than the owner's; does nothing once terminate has run.
  void kill();

  // What the child wrote to standard error (bounded). Complete once terminate has returned.
  std::string standardError();

  pid_t pid() const { return pid_; }

 private:
  ChildProcess(pid_t pid, int input, int output, int errors);
  void captureStandardError(int errors);

  pid_t pid_;
  int input_;           // socket end written by us; -1 once closed
  int output_;          // pipe end read by readLine
  std::string buffer_;  // read but not yet returned by readLine
  size_t scanned_ = 0;  // bytes of buffer_ known to hold no line feed

  std::mutex terminateMu_;
  bool terminated_ = false;  // GUARDED_BY(terminateMu_)

  std::mutex errorsMu_;
  std::string errors_;  // GUARDED_BY(errorsMu_)
  std::thread errorsReader_;
};

}  // namespace tovrel::gocell
