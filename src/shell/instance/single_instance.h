// One running instance per configuration directory. The first start listens on a Unix socket
// in that directory; a later start finds it there, hands over its command line and working
// directory (handover.h) and ends. Tests with their own TOVRELKIT_CONFIG never meet.
//
// Safety: the configuration directory is made with mode 0700 and the socket set to 0600; on
// top of that each side checks the other's user id (SO_PEERCRED): the instance takes
// hand-overs only from its own user, and a start hands over only to an instance of its own
// user. A lock file (flock) serialises the decision "hand over or become the first", so two
// starts at the same moment never both listen, and a socket left behind by a crashed
// instance is replaced.
//
// Use:
//   auto claim = claimInstance(configDir, handover);
//   if (!claim) → error; if (claim->handedOver) → exit 0
//   claim->instance->listen(handler);   // hand-overs that came in earlier wait until now
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "core/result.h"
#include "shell/instance/handover.h"

namespace tovrel::shell {

inline constexpr std::string_view kInstanceSocketName = "instance.sock";
inline constexpr std::string_view kInstanceLockName = "instance.lock";
// The longest hand-over line taken; a longer one is dropped.
inline constexpr std::size_t kMaxHandoverBytes = 1 << 20;

class SingleInstance {
 public:
  using Handler = std::function<void(Handover)>;

  // Takes over a listening socket bound at socketPath (claimInstance makes it).
  SingleInstance(int listener, std::filesystem::path socketPath);

  // Stops listening and removes the socket.
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Starts the thread that takes hand-overs and calls handler with each, on that thread, one
  // at a time, after the second start got its acknowledgement. Once.
  void listen(Handler handler);

  const std::filesystem::path& socketPath() const { return socketPath_; }

 private:
  void serve(Handler handler);
  void serveConnection(int connection, const Handler& handler);

  int listener_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::filesystem::path socketPath_;
  std::thread thread_;
};

struct InstanceClaim {
  bool handedOver = false;                   // another instance runs and took the hand-over
  std::unique_ptr<SingleInstance> instance;  // set when this process is the first
};

// Becomes the instance of configDir, or hands own over to the one that runs there. Creates
// configDir (0700) when missing. An error when the directory cannot be made or locked, its
// socket path is too long for a Unix socket, the running instance belongs to another user, or
// it does not acknowledge within timeout.
Result<InstanceClaim> claimInstance(const std::filesystem::path& configDir, const Handover& own,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace tovrel::shell
