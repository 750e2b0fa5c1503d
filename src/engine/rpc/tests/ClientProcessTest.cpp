/*
 * Checks that the service side cleans up after a client that dies without closing anything. The
 * test hosts the RPC services itself and starts the client as a separate process, since only a
 * real process can be killed this way. The client's first output line, read through a pipe, tells
 * the test when to go on.
 */
#include <string>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "enginesim/rpcserver/RpcServices.h"
#include "machine/TemporaryPrefix.h"

extern char** environ;

namespace {

// The client process of ZM_RPC_TEST_CLIENT: it opens a subscription and leaves a wait pending.
class SubscribingClient {
 public:
  explicit SubscribingClient(const std::string& prefix) {
    int output[2];
    EXPECT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::string program = ZM_RPC_TEST_CLIENT;
    std::string argument = prefix;
    char* argv[] = {program.data(), argument.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Without this the parent would itself hold the pipe's write end, and FirstLine() would block
    // for ever if the client died before printing.
    close(output[1]);
    output_ = output[0];
  }
  ~SubscribingClient() {
    Kill();
    close(output_);
  }

  std::string FirstLine() {
    std::string line;
    char c;
    while (read(output_, &c, 1) == 1 && c != '\n') {
      line += c;
    }
    return line;
  }
  void Kill() {
    if (pid_ <= 0) {
      return;
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Makes a second call do nothing, so the destructor can follow an explicit Kill() without
    // signalling a process that was already reaped.
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int output_ = -1;
};

TEST(ClientProcessTest, KilledClientReleasesItsContextsAndPendingCalls) {
  machine::TemporaryPrefix prefix;
  enginesim::RpcServices services;
  SubscribingClient client(prefix.Root().string());
  ASSERT_EQ(client.FirstLine(), "ready");
  // "ready" shows only that the client issued its wait; the service may not have received it yet.
  services.WaitUntilPending("WaitNotification", 1);
  EXPECT_EQ(services.OpenContexts(), 1u);
  client.Kill();
  services.WaitForJournal("WaitNotification cancelled");
  services.WaitForJournal("OpenSubscription context run down");
  EXPECT_EQ(services.OpenContexts(), 0u);
}

}  // namespace
