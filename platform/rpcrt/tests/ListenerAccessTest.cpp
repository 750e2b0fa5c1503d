// Who can reach a listener: its own user, and its group when it runs as the service's user (the users an
// administrator lets the service serve); nobody else can connect or look into its folder.

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>

#include <sys/socket.h>

#include <gtest/gtest.h>

#include "RawConnection.h"
#include "TestInterface.h"
#include "ThreadUser.h"
#include "machine/TemporaryPrefix.h"
#include "rpcrt/Endpoint.h"

namespace rpcrt::testing {
namespace {

using std::filesystem::perms;

// The modes expected for one kind of listener. Running as the service user gives 0750 for the
// folder and 0660 for the socket; any other user gets 0700 and 0600, which leaves the group out as
// well.
struct ModeCase {
  const char* name;
  bool runsAsServiceUser;
  perms folder;
  perms socket;
};

class ListenerModeTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  // Puts back the process-wide service user that the test changes.
  ~ListenerModeTest() override { SetServiceUser(0); }

  machine::TemporaryPrefix prefix_;
};

TEST_P(ListenerModeTest, FolderAndSocketAdmitNoOtherUsers) {
  // Set before the server starts, because the modes are chosen when the folder and socket are
  // created. Adding one to our own id gives a service user that is certainly not us.
  SetServiceUser(GetParam().runsAsServiceUser ? geteuid() : geteuid() + 1);
  const TestServer server;
  EXPECT_EQ(std::filesystem::status(SocketDirectory()).permissions(), GetParam().folder);
  EXPECT_EQ(std::filesystem::status(SocketPath(TestInterface().id)).permissions(), GetParam().socket);
  // The modes must not shut out the owner, so an ordinary call is made as well.
  ExpectServerStillServes();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListenerModeTest,
    ::testing::Values(ModeCase{"service_user", true, perms::owner_all | perms::group_read | perms::group_exec,
                               perms::owner_read | perms::owner_write | perms::group_read | perms::group_write},
                      ModeCase{"own_user", false, perms::owner_all, perms::owner_read | perms::owner_write}),
    [](const auto& info) { return std::string(info.param.name); });

// Both cases connect as the same user id, so the group alone decides whether the peer gets
// through.
struct PeerCase {
  const char* name;
  // Empty: the peer keeps root's groups, among them the listener's.
  std::optional<gid_t> group;
  bool reaches;
};

class ListenerPeerTest : public ::testing::TestWithParam<PeerCase> {
 protected:
  void SetUp() override {
    // Skipping here also keeps the test body from running, which could not switch users without
    // root.
    if (!CanActAsOtherUsers()) {
      GTEST_SKIP() << "needs root to connect as other users";
    }
    // Held by pointer because it may only be created after the root check. The mode is 0755, so
    // others can read and enter but not write. It is declared last and therefore undone before the
    // server and the prefix go.
    way_ = std::make_unique<OpenWayToSocketFolder>(perms::owner_all | perms::group_read | perms::group_exec |
                                                   perms::others_read | perms::others_exec);
  }

  machine::TemporaryPrefix prefix_;
  TestServer server_;
  std::unique_ptr<OpenWayToSocketFolder> way_;
};

TEST_P(ListenerPeerTest, OnlyTheListenersGroupReachesIt) {
  // Takes effect before the connect, so the kernel checks user 4243 against the socket's
  // permissions and not root, who would pass them.
  const ThreadUser peer(4243, GetParam().group);
  const RawSocket raw(socket(AF_UNIX, SOCK_STREAM, 0));
  const sockaddr_un address = AddressOf(ListenerPath());
  const int result = connect(raw.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // errno is saved at once, before another call can change it. Comparing with EACCES exactly keeps
  // a missing socket from passing as a refusal.
  const int error = result == 0 ? 0 : errno;
  EXPECT_EQ(error, GetParam().reaches ? 0 : EACCES);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListenerPeerTest,
                         ::testing::Values(PeerCase{"group_member", std::nullopt, true},
                                           PeerCase{"stranger", gid_t{4243}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rpcrt::testing
