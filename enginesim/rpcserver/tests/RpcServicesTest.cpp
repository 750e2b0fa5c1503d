/*
 * Checks how the RPC services guard their socket folder, what they answer and journal for a
 * property nobody set, and how the daemon program starts and stops. Each test makes its
 * TemporaryPrefix first, so that the prefix outlives the services that run in it. The first three
 * build RpcServices in the test's own process; the last spawns the daemon on the prefix and talks
 * to it as a client would.
 */
#include "enginesim/rpcserver/RpcServices.h"

#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/rpc/RpcClient.h"
#include "engine/rpc/ServerControlInterface.h"
#include "machine/TemporaryPrefix.h"
#include "rpcrt/Endpoint.h"

extern char** environ;

namespace enginesim {
namespace {

using zsp::rpc::client::invokeGuarded;

TEST(RpcServicesTest, RefusesToListenInAFolderOthersCanWriteTo) {
  machine::TemporaryPrefix prefix;
  std::filesystem::create_directories(rpcrt::SocketDirectory());
  // Set in a separate step because the umask would cut the mode the folder is created with.
  std::filesystem::permissions(rpcrt::SocketDirectory(), std::filesystem::perms::all);
  EXPECT_THROW(RpcServices(), std::system_error);
}

TEST(RpcServicesTest, SocketFolderIsMadeWritableByItsOwnerOnly) {
  machine::TemporaryPrefix prefix;
  RpcServices services;
  const auto permissions = std::filesystem::status(rpcrt::SocketDirectory()).permissions();
  EXPECT_EQ(permissions & (std::filesystem::perms::group_write | std::filesystem::perms::others_write),
            std::filesystem::perms::none);
}

TEST(RpcServicesTest, UnknownQueriesAnswerNotFoundAndUpdatesAreKept) {
  machine::TemporaryPrefix prefix;
  RpcServices services;
  RPC_BINDING_HANDLE binding = zsp::rpc::client::createLocalBinding(u"ncalrpc");
  unsigned char* value = nullptr;
  LONG length = 0;
  EXPECT_EQ(invokeGuarded([&] { return SoftwareHealth_QueryProperty(binding, "Missing", &value, &length); }),
            ERROR_NOT_FOUND);
  // The whole journal is compared, so the call must leave exactly one line; 1168 is
  // ERROR_NOT_FOUND.
  EXPECT_EQ(services.Journal(), std::vector<std::string>{"SoftwareHealth_QueryProperty(Missing) -> 1168"});
  RpcBindingFree(&binding);
}

TEST(RpcServicesTest, DaemonServesUntilItIsStopped) {
  machine::TemporaryPrefix prefix;
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // posix_spawn takes writable argument strings, hence the local copies, which must live until the
  // call returns.
  std::string program = ZM_ENGINESIM_RPCD;
  std::string argument = prefix.Root().string();
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, a daemon that dies early makes the read below return 0
  // instead of blocking for good.
  close(output[1]);
  char ready[6] = {};
  // Blocks until the daemon reports on its standard output, so the client does not call before
  // that.
  EXPECT_EQ(read(output[0], ready, 6), 6);
  close(output[0]);

  RPC_BINDING_HANDLE binding = zsp::rpc::client::createLocalBinding(u"ncalrpc");
  LONG state = 0;
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_State(binding, &state); }), 0);
  EXPECT_EQ(state, 2);
  RpcBindingFree(&binding);

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // WIFEXITED is false for a process the signal killed, so the daemon has to handle SIGTERM and
  // return 0 itself.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(std::filesystem::exists(rpcrt::SocketDirectory() / "27ecede4-7987-44af-ab7d-eeacd740a084"));
}

}  // namespace
}  // namespace enginesim
