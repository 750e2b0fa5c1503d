/*
 * Checks the suite's numbered events and mutexes across processes. Peer programs started on the
 * same temporary prefix hold an object and report by lines on their output, which the tests read
 * to know how far the peer has come. Killing a peer shows what becomes of its objects when the
 * holder dies without closing them.
 */
#include "suite/common/SharedObjects.h"

#include <future>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "shell/MachineObjects.h"
#include "win32/Win32.h"

namespace {

// Passed to the peers in decimal, 0x40031 as "262193"; they parse with base 0, which reads both
// decimal and 0x forms.
constexpr DWORD kSingleInstance = 0x40031;
constexpr DWORD kChestLock = 0x20010;

class SharedObjectsTest : public ::testing::Test {
 protected:
  // Declared before objects_, so the prefix exists before the machine objects are built and
  // outlives them.
  machine::TemporaryPrefix prefix_;
  shell::MachineObjects objects_;
};

TEST_F(SharedObjectsTest, ASecondCreationFindsTheFirstProcessesEventUntilItDies) {
  testing_support::PeerProcess first(ZM_SHARED_EVENT_PEER, {prefix_.Root().string(), std::to_string(kSingleInstance)});
  // Waiting for this line makes sure that the peer created the event first; the 0 is its last
  // error, meaning that the event was new.
  ASSERT_EQ(first.ReadLine(), "created 0");

  HANDLE second = secCreateSharedEvent(nullptr, kSingleInstance, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Wakes the peer's infinite wait, which proves that both handles refer to one event.
  EXPECT_TRUE(SetEvent(second));
  EXPECT_EQ(first.ReadLine(), "signalled");
  HANDLE opened = secOpenSharedEvent(EVENT_ALL_ACCESS, kSingleInstance);
  EXPECT_NE(opened, nullptr);
  CloseHandle(opened);
  CloseHandle(second);

  // This process closed its own handles above, so the peer is the last holder. After its death the
  // same number has to give a new event, with ERROR_SUCCESS in place of ERROR_ALREADY_EXISTS.
  first.Kill();
  HANDLE fresh = secCreateSharedEvent(dep_secGetPublicSecurity(), kSingleInstance, 0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(fresh);
}

TEST_F(SharedObjectsTest, OpeningAMissingEventFails) {
  // Cleared first, so that the error read below must come from the failed call.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(secCreateSharedEvent(nullptr, 0x4002C, 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(secOpenSharedEvent(EVENT_ALL_ACCESS, 0x40058), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(SharedObjectsTest, OneNumberIsOneMutex) {
  HANDLE first = secCreateSharedMutex(dep_secGetPublicSecurity(), FALSE, 0x20010, 1);
  ASSERT_NE(first, nullptr);
  HANDLE second = secCreateSharedMutex(dep_secGetPublicSecurity(), FALSE, 0x20010, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(first);
  CloseHandle(second);
}

TEST_F(SharedObjectsTest, AMutexHeldByAnotherProcessTimesOutOnTheClockAndIsFreeOnceItsHolderDies) {
  crt::ManualClock clock;
  crt::ScopedClock useClock(clock);
  testing_support::PeerProcess holder(ZM_SHARED_MUTEX_PEER, {prefix_.Root().string(), std::to_string(kChestLock)});
  ASSERT_EQ(holder.ReadLine(), "held");
  HANDLE mutex = secCreateSharedMutex(nullptr, FALSE, kChestLock, 1);
  ASSERT_NE(mutex, nullptr);

  auto wait = std::async(std::launch::async, [&] { return WaitForSingleObject(mutex, 1000); });
  // The clock may move only once the other thread is waiting with its deadline at 1000; advancing
  // earlier would shift that deadline. At 999 the wait is still pending, and one more millisecond
  // ends it.
  clock.WaitForWaiterUntil(1000);
  clock.Advance(999);
  EXPECT_EQ(wait.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  clock.Advance(1);
  EXPECT_EQ(wait.get(), WAIT_TIMEOUT);

  holder.Kill();
  // A dead holder's mutex is taken at once as WAIT_OBJECT_0, not as WAIT_ABANDONED.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST_F(SharedObjectsTest, AMutexReleasedHereCanBeTakenByAnotherProcess) {
  // TRUE takes the mutex at creation, so the peer cannot report "held" before the release below.
  HANDLE mutex = secCreateSharedMutex(nullptr, TRUE, kChestLock, 1);
  ASSERT_NE(mutex, nullptr);
  testing_support::PeerProcess taker(ZM_SHARED_MUTEX_PEER, {prefix_.Root().string(), std::to_string(kChestLock)});
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(taker.ReadLine(), "held");
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
  CloseHandle(mutex);
}

TEST_F(SharedObjectsTest, OnlyTheUserAndItsGroupMayOpenAMutexesLockFile) {
  HANDLE mutex = secCreateSharedMutex(dep_secGetPublicSecurity(), FALSE, kChestLock, 1);
  ASSERT_NE(mutex, nullptr);
  struct stat status {};
  // The lock file's name carries the number as eight hexadecimal digits, 0x20010 as 00020010.
  ASSERT_EQ(::stat((machine::RunFolder() / "objects" / "SharedMutex_00020010.lock").c_str(), &status), 0);
  // The mask drops the file type bits; 0660 leaves reading and writing to the user and group and
  // nothing to others.
  EXPECT_EQ(status.st_mode & 0777, 0660u);
  CloseHandle(mutex);
}

}  // namespace
