// A local user who opens many connections, or sends part of a frame and stops, cannot exhaust the server:
// it holds only the bytes that arrived, ends a stalled frame's connection after the time-out and keeps a
// bounded number of connections, and a normal client is served throughout.

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RawConnection.h"
#include "TestInterface.h"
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

  static constexpr size_t kSentBytes = 24;

  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
  machine::TemporaryPrefix prefix_;
  TestServer server_;
};

TEST_F(ServerLimitsTest, ConnectionsAnnouncingLargeBodiesHoldOnlyAboutWhatArrived) {
  constexpr size_t kConnections = 50;
  const auto stalling = ConnectStalling(kConnections);
  const Server::IncompleteInput held = server_.Incomplete();
  EXPECT_EQ(held.frames, kConnections);
  EXPECT_GE(held.bytes, kConnections * kSentBytes);
  // Announced: 50 times 16 MiB.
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

TEST_F(ServerLimitsTest, ConnectionsBeyondTheLimitAreClosedAtOnce) {
  std::vector<RawSocket> held;
  for (size_t i = 0; i < Server::kMaxConnections; ++i) {
    held.push_back(ConnectRaw());
    held.back().Send(BindFrame(TestInterface().id));
  }
  const RawSocket extra = ConnectRaw();
  EXPECT_TRUE(IsHungUp(extra));
  held.front().Send(Frame(FrameKind::Request, 1, kSquare, {3, 0, 0, 0}));
  FrameHeader header;
  Bytes body;
  ASSERT_TRUE(held.front().ReceiveFrame(header, body));
  EXPECT_EQ(header.kind, FrameKind::Response);
}

}  // namespace
}  // namespace rpcrt::testing
