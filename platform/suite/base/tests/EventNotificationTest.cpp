/*
 * Checks that signalling a numbered event succeeds whether or not somebody listens, and that a
 * listener in another process hears it.
 */
#include "suite/base/EventNotification.h"

#include <string>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "shell/MachineObjects.h"

namespace {

constexpr DWORD kChestChanged = 0x40057;

class EventNotificationTest : public ::testing::Test {
 protected:
  // Declared before objects_, so it is constructed first and destroyed last.
  machine::TemporaryPrefix prefix_;
  shell::MachineObjects objects_;
};

TEST_F(EventNotificationTest, TheEventReachesAnotherProcessThatListens) {
  testing_support::PeerProcess listener(ZM_SHARED_EVENT_PEER, {prefix_.Root().string(), std::to_string(kChestChanged)});
  // Reading this line first ensures that the peer has created the event before it is signalled.
  ASSERT_EQ(listener.ReadLine(), "created 0");
  EXPECT_EQ(notEventId(kChestChanged, 1), ERROR_SUCCESS);
  EXPECT_EQ(listener.ReadLine(), "signalled");
}

TEST_F(EventNotificationTest, WithNobodyListeningThereIsNobodyToTell) {
  EXPECT_EQ(notEventId(kChestChanged, 1), ERROR_SUCCESS);
}

}  // namespace
