/*
 * Follows the two named login cookie events through creation, hand-over to the import and closing
 * at exit, and checks who has to close them at each point. A named event disappears with its last
 * handle, so opening it by name tells from outside whether somebody still holds it. Before the
 * hand-over Forget or CloseRemaining closes an event; afterwards the import does, in WaitAndImport
 * or in its destructor.
 */
#include "app/object/LoginCookieEvents.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "app/base/runtime/AnnotatedCriticalSection.h"
#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"

namespace {

bool EventExists(size_t slot) {
  const HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, kLoginCookieEventNames[slot]);
  if (event == nullptr) {
    return false;
  }
  // The probe's own handle would keep the event alive and spoil the next check.
  CloseHandle(event);
  return true;
}

class LoginCookieEventsTest : public ::testing::Test {
 protected:
  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  // Installed over clock_, so it must be declared after it and is undone before it goes.
  crt::ScopedClock scopedClock_{clock_};
  AnnotatedCriticalSection lock_;
};

TEST_F(LoginCookieEventsTest, TheEventsAreHandedOverOnceAndExitThenClosesNoneOfThem) {
  LoginCookieEvents events(lock_);
  ASSERT_NE(events.Create(0), nullptr);
  ASSERT_NE(events.Create(1), nullptr);
  LoginCookieHandles handed{};
  ASSERT_TRUE(events.HandOver(handed));
  EXPECT_TRUE(events.ImportStarted());
  LoginCookieHandles again{};
  EXPECT_FALSE(events.HandOver(again)) << "the import runs once per process";
  events.CloseRemaining();
  // The import still owns both: exit closed neither.
  EXPECT_TRUE(SetEvent(handed[0]));
  EXPECT_TRUE(SetEvent(handed[1]));
  { const LoginCookieImport import(handed, {u"C:\\none1.dat", u"C:\\none2.dat"}); }
  // This import never waited, so its destructor closed the events.
  EXPECT_FALSE(EventExists(0));
  EXPECT_FALSE(EventExists(1));
}

TEST_F(LoginCookieEventsTest, WithoutEventsNothingIsHandedAndExitClosesWhatWasNeverHandedOver) {
  LoginCookieEvents events(lock_);
  LoginCookieHandles handed{};
  EXPECT_FALSE(events.HandOver(handed));
  EXPECT_FALSE(events.ImportStarted());
  ASSERT_NE(events.Create(1), nullptr);
  events.Forget(1);
  EXPECT_FALSE(EventExists(1)) << "a command that could not start leaves no event";
  EXPECT_FALSE(events.HandOver(handed));
  ASSERT_NE(events.Create(0), nullptr);
  events.CloseRemaining();
  EXPECT_FALSE(EventExists(0));
  // A second call finds nothing left and must not close a handle twice.
  events.CloseRemaining();
}

TEST_F(LoginCookieEventsTest, TheImportReadsOnceBothEventsAreSignalledAndClosesThem) {
  LoginCookieEvents events(lock_);
  ASSERT_NE(events.Create(0), nullptr);
  ASSERT_NE(events.Create(1), nullptr);
  LoginCookieHandles handed{};
  ASSERT_TRUE(events.HandOver(handed));
  SetEvent(handed[0]);
  SetEvent(handed[1]);
  LoginCookieImport import(handed, {u"C:\\none1.dat", u"C:\\none2.dat"});
  // Both signalled: the wait returns at once on a clock that never moves.
  import.WaitAndImport();
  // The import is still in scope, so WaitAndImport itself closed them.
  EXPECT_FALSE(EventExists(0));
  EXPECT_FALSE(EventExists(1));
}

}  // namespace
