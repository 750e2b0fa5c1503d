/*
 * Tests callbacks registered for numbered events: initialise, register, signal, remove, free, in
 * that order. A promise carries the callback's thread back to the test, which waits on its future.
 */
#include "suite/base/EventRegistration.h"

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/TemporaryPrefix.h"
#include "shell/MachineObjects.h"
#include "suite/base/EventNotification.h"

namespace {

constexpr DWORD kChestChanged = 0x40057;

struct Heard {
  std::promise<std::thread::id> thread;
  DWORD eventId = 0;
};

void OnEvent(DWORD eventId, void* context) {
  auto* heard = static_cast<Heard*>(context);
  heard->eventId = eventId;
  // Set last, because it releases the waiting test, which then reads eventId. A promise takes one
  // value only, so a second callback on the same Heard would throw.
  heard->thread.set_value(std::this_thread::get_id());
}

class EventRegistrationTest : public ::testing::Test {
 protected:
  machine::TemporaryPrefix prefix_;
  shell::MachineObjects objects_;
};

TEST_F(EventRegistrationTest, ASetEventCallsTheCallbackOnTheLibrarysThread) {
  ASSERT_EQ(notInit(), ERROR_SUCCESS);
  Heard heard;
  NotificationRegistration registration = notAddEventId(kChestChanged, 1, &OnEvent, &heard);
  ASSERT_NE(registration, nullptr);
  std::future<std::thread::id> called = heard.thread.get_future();

  EXPECT_EQ(notEventId(kChestChanged, 1), ERROR_SUCCESS);
  // get() blocks until the callback has run, so the check of eventId below cannot come too early.
  EXPECT_NE(called.get(), std::this_thread::get_id());
  EXPECT_EQ(heard.eventId, kChestChanged);

  EXPECT_EQ(notRemEvent(registration), ERROR_SUCCESS);
  EXPECT_EQ(notEventId(kChestChanged, 1), ERROR_SUCCESS) << "nobody listens any more";
  EXPECT_EQ(notFree(), ERROR_SUCCESS);
}

TEST_F(EventRegistrationTest, RegistrationsThatCannotWatch) {
  Heard heard;
  // All arguments are valid here, so the refusal comes from the missing notInit alone.
  EXPECT_EQ(notAddEventId(kChestChanged, 1, &OnEvent, &heard), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY) << "before the library is initialised";
  ASSERT_EQ(notInit(), ERROR_SUCCESS);
  EXPECT_EQ(notAddEventId(kChestChanged, 1, nullptr, &heard), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(notRemEvent(nullptr), ERROR_SUCCESS);
  EXPECT_EQ(notFree(), ERROR_SUCCESS);
}

}  // namespace
