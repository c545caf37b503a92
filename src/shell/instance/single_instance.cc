#include "shell/instance/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/system_error.h"

namespace tovrel::shell {
namespace {

constexpr std::string_view kAcknowledgement = "ok\n";

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The directory with mode 0700, made when missing. An existing directory must belong to this
// user; group and others lose their access to it (the socket and the lock live there).
Result<void> prepareDirectory(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory.parent_path(), error);
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
    return systemError("cannot create " + directory.string(), errno);
  struct stat status {};
  if (::lstat(directory.c_str(), &status) != 0) return systemError("cannot inspect " + directory.string(), errno);
  if (!S_ISDIR(status.st_mode)) return fail(directory.string() + " is not a directory");
  if (status.st_uid != ::geteuid()) return fail(directory.string() + " belongs to another user");
  if ((status.st_mode & 077) != 0 && ::chmod(directory.c_str(), status.st_mode & 0700) != 0) {
    return systemError("cannot restrict " + directory.string(), errno);
  }
  return {};
}

Result<sockaddr_un> socketAddress(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  if (text.size() >= sizeof(address.sun_path)) {
    return fail("the configuration directory's path is too long for the instance socket: " + text);
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// Whether the process at the other end of a connected Unix socket runs as this user.
bool peerIsSameUser(int connection) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == ::geteuid();
}

void setTimeouts(int connection, std::chrono::milliseconds timeout) {
  timeval value{};
  value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
  ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
}

bool sendAll(int connection, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

// Reads up to the first "\n" (not included); nullopt on a timeout, an error, an end before it
// or more than limit bytes.
std::optional<std::string> receiveLine(int connection, std::size_t limit) {
  std::string line;
  char buffer[4096];
  while (true) {
    ssize_t received = ::recv(connection, buffer, sizeof buffer, 0);
    if (received < 0 && errno == EINTR) continue;
    if (received <= 0) return std::nullopt;
    line.append(buffer, static_cast<size_t>(received));
    if (auto end = line.find('\n'); end != std::string::npos) {
      line.resize(end);
      return line;
    }
    if (line.size() > limit) return std::nullopt;
  }
}

// Hands own over to the instance listening at path. nullopt when nobody listens there (no
// socket, or one left behind); an error when one listens but is not ours or does not answer.
std::optional<Result<void>> handOver(const sockaddr_un& address, const Handover& own,
                                     std::chrono::milliseconds timeout) {
  Descriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (connection.get() < 0) return Result<void>(systemError("cannot make a socket", errno));
  if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno == ENOENT || errno == ECONNREFUSED) return std::nullopt;
    return Result<void>(systemError("cannot reach the running instance", errno));
  }
  if (!peerIsSameUser(connection.get())) {
    return Result<void>(fail("the instance socket belongs to a process of another user; nothing was handed over"));
  }
  setTimeouts(connection.get(), timeout);
  if (!sendAll(connection.get(), encodeHandover(own))) {
    return Result<void>(systemError("cannot hand over to the running instance", errno));
  }
  std::optional<std::string> answer = receiveLine(connection.get(), 16);
  if (!answer || *answer + "\n" != kAcknowledgement) {
    return Result<void>(fail("the running instance did not acknowledge the hand-over"));
  }
  return Result<void>();
}

}  // namespace

Result<InstanceClaim> claimInstance(const std::filesystem::path& configDir, const Handover& own,
                                    std::chrono::milliseconds timeout) {
  if (Result<void> prepared = prepareDirectory(configDir); !prepared) return fail(prepared.error());
  std::filesystem::path socketPath = configDir / kInstanceSocketName;
  Result<sockaddr_un> address = socketAddress(socketPath);
  if (!address) return fail(address.error());

  std::filesystem::path lockPath = configDir / kInstanceLockName;
  Descriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) return systemError("cannot open " + lockPath.string(), errno);
  while (::flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return systemError("cannot lock " + lockPath.string(), errno);
  }
  // Held until this function returns (closing the descriptor releases it): the socket is
  // either reached or bound and listening by then.

  if (std::optional<Result<void>> handed = handOver(*address, own, timeout)) {
    if (!*handed) return fail(handed->error());
    InstanceClaim claim;
    claim.handedOver = true;
    return claim;
  }

  Descriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.get() < 0) return systemError("cannot make a socket", errno);
  ::unlink(socketPath.c_str());  // a socket left behind by an instance that ended abruptly
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    return systemError("cannot bind " + socketPath.string(), errno);
  }
  if (::chmod(socketPath.c_str(), 0600) != 0 || ::listen(listener.get(), 16) != 0) {
    std::string text = systemError("cannot listen on " + socketPath.string(), errno).text;
    ::unlink(socketPath.c_str());
    return fail(text);
  }
  InstanceClaim claim;
  claim.instance = std::make_unique<SingleInstance>(listener.release(), socketPath);
  return claim;
}

SingleInstance::SingleInstance(int listener, std::filesystem::path socketPath)
    : listener_(listener), socketPath_(std::move(socketPath)) {
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) == 0) {
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
  }
}

SingleInstance::~SingleInstance() {
  if (thread_.joinable()) {
    if (wakeWrite_ >= 0) (void)!::write(wakeWrite_, "x", 1);
    thread_.join();
  }
  // Still listening here, so no later start can have bound a socket of its own at this path
  // (it would have reached this one): the file is ours to remove.
  ::unlink(socketPath_.c_str());
  for (int fd : {listener_, wakeRead_, wakeWrite_}) {
    if (fd >= 0) ::close(fd);
  }
}

void SingleInstance::listen(Handler handler) {
  if (thread_.joinable() || wakeRead_ < 0) return;
  thread_ = std::thread([this, handler = std::move(handler)] { serve(handler); });
}

void SingleInstance::serve(Handler handler) {
  while (true) {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents != 0) return;
    if ((waits[0].revents & POLLIN) == 0) continue;
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    serveConnection(connection, handler);
  }
}

void SingleInstance::serveConnection(int connection, const Handler& handler) {
  Descriptor owned(connection);
  if (!peerIsSameUser(connection)) return;  // another user's process: not a word
  // Short timeouts: a client that connects and says nothing must not hold up the next one.
  setTimeouts(connection, std::chrono::seconds(2));
  std::optional<std::string> line = receiveLine(connection, kMaxHandoverBytes);
  if (!line) return;
  std::optional<Handover> handover = decodeHandover(*line);
  if (!handover) return;
  sendAll(connection, kAcknowledgement);
  handler(std::move(*handover));
}

}  // namespace tovrel::shell
