/*
 * Tests the single-instance claim on a Unix socket in a configuration directory. The first
 * claimInstance call creates the directory and socket and gets an instance; later calls send an
 * encoded hand-over line and count as handed over once the instance, after listen, acknowledges
 * it. Handovers reach a handler on the listener thread, which Received collects for the test
 * thread. The tests cover file modes, cleanup and a leftover socket, racing starts, refusal of
 * another user's peer, and a path too long for a socket address.
 */
#include "shell/instance/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "test_support/file_modes.h"

namespace tovrel::shell {
namespace {

using test_support::modeOf;

namespace fs = std::filesystem;

// A fresh configuration directory (not yet created) under a temporary one.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place; the config subdirectory is left uncreated so that
    // claimInstance must create it.
    char pattern[] = "/tmp/tovrel-instance-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    configDir_ = root_ / "config";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  fs::path configDir_;
};

// Collects hand-overs from the listener thread.
struct Received {
  // Guards handovers, which the listener thread appends to while the test thread waits.
  std::mutex mu;
  std::condition_variable changed;
  std::vector<Handover> handovers;

  SingleInstance::Handler handler() {
    return [this](Handover handover) {
      std::lock_guard<std::mutex> lock(mu);
      handovers.push_back(std::move(handover));
      changed.notify_all();
    };
  }
  // Waits at most 10s; on timeout it returns what arrived so far, so the caller's size check
  // reports the shortfall.
  std::vector<Handover> waitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mu);
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return handovers.size() >= count; });
    return handovers;
  }
};

TEST_F(SingleInstanceTest, SecondStartHandsOverToTheFirst) {
  Handover first{{"tovrelkit"}, "/"};
  auto claimed = claimInstance(configDir_, first);
  ASSERT_TRUE(claimed) << claimed.error();
  ASSERT_FALSE(claimed->handedOver);
  ASSERT_TRUE(claimed->instance);
  // The directory is private to the user (0700), and the socket is readable and writable by the
  // user only (0600).
  EXPECT_EQ(modeOf(configDir_), 0700u);
  EXPECT_EQ(modeOf(claimed->instance->socketPath()), 0600u);

  // A hand-over that arrives before anyone listens waits in the socket's queue.
  Handover second{{"tovrelkit", "a.md", "-x", "/p/b.tovrel"}, "/home/d"};
  // Without listen no acknowledgement can arrive, so this claim times out after 200ms, but its
  // line stays queued on the socket.
  auto handed = claimInstance(configDir_, second, std::chrono::milliseconds(200));
  ASSERT_FALSE(handed) << "no acknowledgement can come before listen()";

  Received received;
  claimed->instance->listen(received.handler());
  handed = claimInstance(configDir_, second);
  ASSERT_TRUE(handed) << handed.error();
  EXPECT_TRUE(handed->handedOver);
  EXPECT_FALSE(handed->instance);
  // Two arrive: the early line taken from the queue after listen, then the acknowledged one.
  std::vector<Handover> got = received.waitFor(2);
  ASSERT_EQ(got.size(), 2u) << "the early hand-over is taken once the first listens";
  EXPECT_EQ(got[0], second);
  EXPECT_EQ(got[1], second);
}

TEST_F(SingleInstanceTest, EndedInstanceLeavesTheDirectoryFreeAndALeftoverSocketIsReplaced) {
  {
    auto claimed = claimInstance(configDir_, {{"tovrelkit"}, "/"});
    ASSERT_TRUE(claimed && claimed->instance);
  }
  // Destroying the instance removes its socket file.
  EXPECT_FALSE(fs::exists(configDir_ / kInstanceSocketName)) << "the socket goes with the instance";

  // A crashed instance leaves its socket file behind with nobody listening.
  int leftover = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = (configDir_ / kInstanceSocketName).string();
  // Copying size + 1 bytes includes the terminating NUL.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Binding creates the socket file; closing without unlinking leaves a file nobody listens on, as
  // a crash would.
  ASSERT_EQ(::bind(leftover, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(leftover);
  ASSERT_TRUE(fs::exists(path));

  // The leftover file must not block a new claim; it is replaced by a listening instance.
  auto claimed = claimInstance(configDir_, {{"tovrelkit"}, "/"});
  ASSERT_TRUE(claimed) << claimed.error();
  EXPECT_FALSE(claimed->handedOver);
  EXPECT_TRUE(claimed->instance);
}

TEST_F(SingleInstanceTest, SimultaneousStartsMakeExactlyOneInstance) {
  constexpr int kStarts = 6;
  std::vector<Result<InstanceClaim>> claims;
  claims.reserve(kStarts);
  std::mutex mu;
  Received received;
  std::vector<std::thread> starts;
  for (int i = 0; i < kStarts; ++i) {
    // Six threads race for the claim; the winner calls listen under mu, and losers that connect
    // earlier wait for its acknowledgement.
    starts.emplace_back([&, i] {
      auto claim = claimInstance(configDir_, {{"tovrelkit", std::to_string(i) + ".tovrel"}, "/"});
      std::lock_guard<std::mutex> lock(mu);
      if (claim && claim->instance) claim->instance->listen(received.handler());
      claims.push_back(std::move(claim));
    });
  }
  for (std::thread& start : starts) start.join();
  int first = 0;
  int handedOver = 0;
  for (const auto& claim : claims) {
    ASSERT_TRUE(claim) << claim.error();
    first += claim->instance ? 1 : 0;
    handedOver += claim->handedOver ? 1 : 0;
  }
  // Exactly one instance and five hand-overs, and the handler receives all five lines.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(handedOver, kStarts - 1);
  EXPECT_EQ(received.waitFor(kStarts - 1).size(), static_cast<size_t>(kStarts - 1));
}

TEST_F(SingleInstanceTest, RefusesHandoversFromAnotherUser) {
  // Changing to another user needs root.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  auto claimed = claimInstance(configDir_, {{"tovrelkit"}, "/"});
  ASSERT_TRUE(claimed && claimed->instance);
  Received received;
  claimed->instance->listen(received.handler());
  // Let the other user reach the socket, so that only the peer check stands in the way.
  fs::permissions(root_, fs::perms::all);
  fs::permissions(configDir_, fs::perms::all);
  fs::permissions(claimed->instance->socketPath(), fs::perms::all);

  // The child uses system calls only (this process has threads; no allocation after fork).
  std::string line = encodeHandover({{"tovrelkit", "/intruder.tovrel"}, "/"});
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = claimed->instance->socketPath().string();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed first, since after setuid to a non-root id the process could no longer
    // change its group.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    int connection = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(4);
    // 0: the instance closed the connection without an acknowledgement (the send may fail
    // already: it may close before the line is written); 1: it went through.
    if (::send(connection, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) ::_exit(0);
    char answer[8] = {};
    ::_exit(::read(connection, answer, sizeof answer) > 0 ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Exit status 0 means the instance refused the other user's line.
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become the other user; 4: could not connect";

  // The instance still serves its own user, and took nothing from the other.
  auto handed = claimInstance(configDir_, {{"tovrelkit", "/mine.tovrel"}, "/"});
  ASSERT_TRUE(handed && handed->handedOver);
  std::vector<Handover> got = received.waitFor(1);
  ASSERT_EQ(got.size(), 1u);
  // Only the owner's hand-over arrived; nothing came from the intruder.
  EXPECT_EQ(got[0].args.back(), "/mine.tovrel");
}

TEST_F(SingleInstanceTest, ADirectoryPathTooLongForASocketIsAnError) {
  // The config path alone is already 155 characters (27 for the temporary root, 7 for "/config", 1
  // for the slash, 120 for the name), longer than a Unix socket address holds.
  fs::path deep = configDir_ / std::string(120, 'd');
  auto claimed = claimInstance(deep, {{"tovrelkit"}, "/"});
  ASSERT_FALSE(claimed);
  EXPECT_NE(claimed.error().find("too long"), std::string::npos) << claimed.error();
}

}  // namespace
}  // namespace tovrel::shell
