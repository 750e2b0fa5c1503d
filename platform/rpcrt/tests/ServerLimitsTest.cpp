// A local user who opens many connections, sends part of a frame and stops or trickles the rest, or
// connects and never calls, cannot exhaust the server: it holds only the bytes that arrived, ends a stalled
// frame's connection after the stall time-out and an idle one after the idle time-out, keeps a bounded
// number of connections per user, makes a new connection's place from an idle or else a stalled one, and a
// normal client is served throughout.

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RawConnection.h"
#include "TestInterface.h"
#include "ThreadUser.h"
#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "rpcrt/Server.h"

namespace rpcrt::testing {
namespace {

class ServerLimitsTest : public ::testing::Test {
 protected:
  // Each connection binds, then announces the largest body and sends only its first bytes.
  std::vector<RawSocket> ConnectStalling(size_t count) {
    std::vector<RawSocket> connections;
    for (size_t i = 0; i < count; ++i) {
      connections.push_back(ConnectRaw());
      connections.back().Send(BindFrame(TestInterface().id));
      connections.back().Send(Frame(FrameKind::Request, 1, kEcho, Bytes(kSentBytes, 'x'), kMaxBodyLength));
    }
    // The server's threads read without time passing; only the scheduler decides when.
    while (server_.Incomplete().frames < count) {
      std::this_thread::yield();
    }
    return connections;
  }

  // One more byte of each stalled frame; a connection the server has ended refuses it, unnoticed here.
  static void Trickle(const std::vector<RawSocket>& connections) {
    const uint8_t byte = 'x';
    for (const RawSocket& connection : connections) {
      send(connection.Fd(), &byte, 1, MSG_NOSIGNAL);
    }
  }

  static void ExpectAnswers(const RawSocket& raw) {
    raw.Send(RequestFrame(4, kSquare, {LONG{6}, std::monostate{}}));
    const ParamValues outputs = ReceiveReply(raw, kSquare);
    ASSERT_FALSE(outputs.empty());
    EXPECT_EQ(std::get<LONG>(outputs[1]), 36);
  }

  // Answered once, so that the server has read all it was sent: idle time must not start from a frame that
  // is read after the clock moved.
  static RawSocket ConnectBound(uint8_t association = 7) {
    RawSocket raw = ConnectRaw();
    raw.Send(BindFrame(TestInterface().id, association));
    ExpectAnswers(raw);
    return raw;
  }

  static ContextWire Open(const RawSocket& raw) {
    raw.Send(RequestFrame(1, kOpen, {std::monostate{}}));
    const ParamValues outputs = ReceiveReply(raw, kOpen);
    return outputs.empty() ? ContextWire{} : std::get<ContextWire>(outputs[0]);
  }

  static void Close(const RawSocket& raw, const ContextWire& context) {
    raw.Send(RequestFrame(3, kClose, {context}));
    ReceiveReply(raw, kClose);
  }

  // Connections of one association, each with a call held in progress, and no context handle left open.
  std::vector<RawSocket> ConnectBusy(size_t count) {
    std::vector<RawSocket> connections;
    for (size_t i = 0; i < count; ++i) {
      connections.push_back(ConnectBound());
    }
    const ContextWire context = Open(connections.front());
    for (const RawSocket& connection : connections) {
      connection.Send(RequestFrame(2, kWait, {context, LONG{1}, std::monostate{}}));
      // One at a time, so that the oldest wait is the first connection's.
      server_.WaitForPendingWaits(++waiting_);
    }
    Close(connections.front(), context);
    return connections;
  }

  static constexpr size_t kSentBytes = 24;

  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
  machine::TemporaryPrefix prefix_;
  TestServer server_;
  size_t waiting_ = 0;
};

TEST_F(ServerLimitsTest, ConnectionsAnnouncingLargeBodiesHoldOnlyAboutWhatArrived) {
  // All that one user may hold but the place of its client.
  constexpr size_t kConnections = Server::kMaxConnectionsPerPeer - 1;
  const auto stalling = ConnectStalling(kConnections);
  const Server::IncompleteInput held = server_.Incomplete();
  EXPECT_EQ(held.frames, kConnections);
  EXPECT_GE(held.bytes, kConnections * kSentBytes);
  // Announced: 15 times 16 MiB.
  EXPECT_LE(held.bytes, kConnections * (kFrameHeaderSize + (64u << 10)));
  ExpectServerStillServes();
}

TEST_F(ServerLimitsTest, StalledFrameEndsItsConnectionAfterTheTimeOut) {
  const auto stalling = ConnectStalling(3);
  clock_.WaitForWaiters(1);
  clock_.Advance(Server::kStallTimeout - 1);
  ExpectServerStillServes();
  for (const auto& connection : stalling) {
    EXPECT_FALSE(connection.HasEnded());
  }
  clock_.Advance(1);
  for (const auto& connection : stalling) {
    EXPECT_TRUE(IsHungUp(connection));
  }
  ExpectServerStillServes();
}

TEST_F(ServerLimitsTest, FrameTrickledInByteByByteIsDroppedFiveSecondsAfterItBegan) {
  const auto trickling = ConnectStalling(3);
  clock_.WaitForWaiters(1);
  for (int i = 0; i < 2; ++i) {
    clock_.Advance(2000);
    Trickle(trickling);
  }
  clock_.Advance(999);
  for (const auto& connection : trickling) {
    EXPECT_FALSE(connection.HasEnded());
  }
  clock_.Advance(1);
  for (const auto& connection : trickling) {
    EXPECT_TRUE(IsHungUp(connection));
  }
}

TEST_F(ServerLimitsTest, ClientIsServedAtOnceBesideTricklingHalfRequestsOfItsOwnUser) {
  // Every place of the user, each connection announcing the largest body and sending it a byte at a time.
  const auto trickling = ConnectStalling(Server::kMaxConnectionsPerPeer);
  for (int call = 0; call < 20; ++call) {
    ExpectServerStillServes();
    Trickle(trickling);
  }
}

TEST_F(ServerLimitsTest, IdleConnectionGivesWayBeforeAHalfRequest) {
  const auto stalling = ConnectStalling(Server::kMaxConnectionsPerPeer - 1);
  const RawSocket idle = ConnectBound();
  server_.WaitForIdleConnections(1);
  ExpectServerStillServes();
  EXPECT_TRUE(IsHungUp(idle));
  EXPECT_EQ(server_.Incomplete().frames, stalling.size());
}

TEST_F(ServerLimitsTest, IdleConnectionsEndAfterTheIdleTime) {
  std::vector<RawSocket> idle;
  for (size_t i = 0; i + 1 < Server::kMaxConnectionsPerPeer; ++i) {
    // Half of them never send a byte.
    idle.push_back(i % 2 ? ConnectBound() : ConnectRaw());
  }
  const RawSocket used = ConnectBound();
  server_.WaitForIdleConnections(Server::kMaxConnectionsPerPeer);
  clock_.WaitForWaiters(1);
  clock_.Advance(Server::kIdleTimeout - 1);
  ExpectAnswers(used);
  for (const auto& connection : idle) {
    EXPECT_FALSE(connection.HasEnded());
  }
  clock_.Advance(1);
  for (const auto& connection : idle) {
    EXPECT_TRUE(IsHungUp(connection));
  }
  ExpectAnswers(used);
  ExpectServerStillServes();
}

TEST_F(ServerLimitsTest, CallsInProgressAndOpenContextHandlesKeepTheirConnections) {
  // A call held on one connection of an association whose handle was then closed.
  const RawSocket opener = ConnectBound(2);
  const RawSocket waiter = ConnectBound(2);
  const ContextWire waited = Open(opener);
  waiter.Send(RequestFrame(2, kWait, {waited, LONG{1}, std::monostate{}}));
  server_.WaitForPendingWaits(1);
  Close(opener, waited);
  // A handle left open on an otherwise idle connection.
  const RawSocket holder = ConnectBound(3);
  const ContextWire held = Open(holder);
  // Looked at last, so its end tells that the others have been looked at.
  const RawSocket idle = ConnectBound(4);
  server_.WaitForIdleConnections(2);
  clock_.WaitForWaiters(1);
  clock_.Advance(Server::kIdleTimeout);
  EXPECT_TRUE(IsHungUp(idle));
  EXPECT_TRUE(IsHungUp(opener));
  server_.CompleteOldestWait(0, 9);
  EXPECT_EQ(std::get<LONG>(ReceiveReply(waiter, kWait).at(2)), 9);
  holder.Send(RequestFrame(5, kUse, {held, std::monostate{}}));
  EXPECT_EQ(std::get<LONG>(ReceiveReply(holder, kUse).at(1)), 1);
  EXPECT_EQ(server_.Rundowns(), 0);
}

TEST_F(ServerLimitsTest, OneUserWithEveryPlaceTakenCannotKeepTheClientOut) {
  std::vector<RawSocket> silent;
  for (size_t i = 0; i < Server::kMaxConnections; ++i) {
    silent.push_back(ConnectRaw());
  }
  // The client's connection takes the place of the least recently used.
  ExpectServerStillServes();
  const size_t displaced = Server::kMaxConnections - Server::kMaxConnectionsPerPeer + 1;
  for (size_t i = 0; i < displaced; ++i) {
    EXPECT_TRUE(IsHungUp(silent[i])) << i;
  }
  clock_.WaitForWaiters(1);
  clock_.Advance(Server::kIdleTimeout);
  for (size_t i = displaced; i < silent.size(); ++i) {
    EXPECT_TRUE(IsHungUp(silent[i])) << i;
  }
  ExpectServerStillServes();
}

TEST_F(ServerLimitsTest, UserWithEveryOwnConnectionInUseIsRefusedUntilOneFallsIdle) {
  const auto busy = ConnectBusy(Server::kMaxConnectionsPerPeer);
  const RawSocket extra = ConnectRaw();
  EXPECT_TRUE(IsHungUp(extra));
  server_.CompleteOldestWait(0, 1);
  EXPECT_EQ(std::get<LONG>(ReceiveReply(busy.front(), kWait).at(2)), 1);
  server_.WaitForIdleConnections(1);
  ExpectServerStillServes();
  EXPECT_TRUE(IsHungUp(busy.front()));
}

// Peers of several users, made by threads acting as other users that keep root's groups, so that the
// socket lets them in.
class ServerLimitsAcrossUsersTest : public ServerLimitsTest {
 protected:
  void SetUp() override {
    if (!CanActAsOtherUsers()) {
      GTEST_SKIP() << "needs root to connect as other users";
    }
    using std::filesystem::perms;
    way_ = std::make_unique<OpenWayToSocketFolder>(perms::owner_all | perms::group_read | perms::group_exec);
  }

  static constexpr uid_t kOtherUser = 4242;
  std::unique_ptr<OpenWayToSocketFolder> way_;
};

TEST_F(ServerLimitsAcrossUsersTest, EachUserHasItsOwnShare) {
  const auto busy = ConnectBusy(Server::kMaxConnectionsPerPeer);
  {
    const ThreadUser other(kOtherUser);
    ExpectServerStillServes();
  }
  const RawSocket extra = ConnectRaw();
  EXPECT_TRUE(IsHungUp(extra));
}

TEST_F(ServerLimitsAcrossUsersTest, FullTableAdmitsAnotherUserOnlyInPlaceOfAnIdleConnection) {
  static_assert(Server::kMaxConnections == 4 * Server::kMaxConnectionsPerPeer);
  const auto ours = ConnectBusy(Server::kMaxConnectionsPerPeer);
  std::vector<std::vector<RawSocket>> theirs;
  for (uid_t user = kOtherUser; user < kOtherUser + 3; ++user) {
    const ThreadUser other(user);
    theirs.push_back(ConnectBusy(Server::kMaxConnectionsPerPeer));
  }
  constexpr uid_t kNewcomer = kOtherUser + 3;
  {
    const ThreadUser newcomer(kNewcomer);
    const RawSocket refused = ConnectRaw();
    EXPECT_TRUE(IsHungUp(refused));
  }
  server_.CompleteOldestWait(0, 1);
  EXPECT_EQ(std::get<LONG>(ReceiveReply(ours.front(), kWait).at(2)), 1);
  server_.WaitForIdleConnections(1);
  {
    const ThreadUser newcomer(kNewcomer);
    ExpectServerStillServes();
  }
  EXPECT_TRUE(IsHungUp(ours.front()));
}

}  // namespace
}  // namespace rpcrt::testing
