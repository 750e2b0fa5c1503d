#include "SocketChannel.h"

#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

std::string UniqueName() { return "socket-channel-test-" + std::to_string(::getpid()); }

// The polling threads accept only after poll said the listener is readable, but that readiness can be stale;
// an accept with nothing pending must answer at once, or the thread (and whoever joins it) hangs.
TEST(SocketChannelTest, AcceptingWithNothingPendingAnswersAtOnce) {
  const machine::UniqueFd listener = shell::ListenOn(UniqueName());
  ASSERT_TRUE(listener.IsValid());
  EXPECT_FALSE(shell::AcceptPeer(listener.Get()).IsValid());
}

TEST(SocketChannelTest, APendingPeerIsAcceptedAndHeard) {
  const std::string name = UniqueName();
  const machine::UniqueFd listener = shell::ListenOn(name);
  const machine::UniqueFd client = shell::ConnectTo(name);
  ASSERT_TRUE(client.IsValid());
  const machine::UniqueFd peer = shell::AcceptPeer(listener.Get());
  ASSERT_TRUE(peer.IsValid());
  shell::MessageWriter message;
  message.U8(7);
  ASSERT_TRUE(shell::SendMessageFrame(client.Get(), message));
  auto received = shell::ReceiveMessageFrame(peer.Get());
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(received->U8(), 7);
}

}  // namespace
