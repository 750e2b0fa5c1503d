/*
 * Checks the frame that chest operations run in: it takes the shared lock, loads the index, runs
 * the step, turns exceptions into one log line and a code, releases the lock and then signals a
 * change. Lock and event are objects shared between processes, so some tests start a peer process
 * that holds or awaits them. The one-second wait for the lock runs on the fixture's clock, which
 * the test moves forward itself.
 */
#include <future>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ChestStoreFixture.h"
#include "PeerProcess.h"
#include "chest/store/ChestOperation.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "suite/aux/ObjectListErrors.h"
#include "suite/common/SharedObjects.h"
#include "win32/Mutex.h"
#include "win32/Waits.h"

namespace {

using chest_testing::kFolder;

constexpr DWORD kChestLock = 0x20010;
constexpr DWORD kChestChanged = 0x40057;

class ChestLockTest : public chest_testing::ChestStoreFixture {
 protected:
  void SetUp() override { ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS); }

  // Another thread can take the lock at once: nobody holds it.
  static bool LockIsFree() {
    // A mutex lets its owning thread in again, so asking from the test's own thread would succeed
    // even if the operation had left the lock held. The thread that takes it also has to release
    // it.
    return std::async(std::launch::async,
                      [] {
                        const bool taken = WaitForSingleObject(chestStore().lock, 0) == WAIT_OBJECT_0;
                        if (taken) {
                          ReleaseMutex(chestStore().lock);
                        }
                        return taken;
                      })
        .get();
  }
};

TEST_F(ChestLockTest, EveryFailureIsOneLogLineAndACodeAndLeavesTheLockFree) {
  struct Case {
    ChestCodes codes;
    std::function<void()> failure;
    DWORD expected;
    std::string line;
  };
  // A thrown DWORD is returned as it is with Passed but becomes 42003 with Hidden. Both XML
  // exception types give 13, and anything else gives 42003 even with Passed.
  const Case cases[] = {
      {ChestCodes::Passed, [] { throw DWORD{5}; }, 5, "Error 5 in op"},
      {ChestCodes::Hidden, [] { throw DWORD{5}; }, 42003, "Unhandled exception in op"},
      {ChestCodes::Passed, [] { throw XMLException(4, u"no such list"); }, 13, "XMLException 4 (no such list) in op"},
      {ChestCodes::Passed, [] { throw IDOM_DOMException(17); }, 13, "IDOM_DOMException 17 in op"},
      {ChestCodes::Passed, [] { throw std::runtime_error("x"); }, 42003, "Unhandled exception in op"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(chestRunOperation({"op", test.codes, false, false}, test.failure), test.expected) << test.line;
    EXPECT_NE(Log().find(test.line), std::string::npos) << test.line;
    EXPECT_TRUE(LockIsFree()) << test.line;
  }
}

TEST_F(ChestLockTest, TheIndexIsLoadedForTheOperationOnlyAndABrokenOneGives13) {
  bool sawList = false;
  // The list is looked at from inside the step, because it is gone again once the operation
  // returns.
  EXPECT_EQ(chestRunOperation({"op"}, [&] { sawList = chestStore().list != nullptr; }), ERROR_SUCCESS);
  EXPECT_TRUE(sawList);
  EXPECT_EQ(chestStore().list, nullptr);
  WriteFile(u"C:\\Chest\\index.xml", "<broken");
  EXPECT_EQ(chestRunOperation({"op"}, [] {}), 13u);
  // Only the XMLException line has a closing bracket before the name, so this finds it without
  // relying on the parser's wording.
  EXPECT_NE(Log().find(") in op"), std::string::npos);
  EXPECT_TRUE(LockIsFree());
}

TEST_F(ChestLockTest, ALockHeldByAnotherProcessAnswers258AfterASecondUntilItsHolderIsKilled) {
  testing_support::PeerProcess holder(ZM_SHARED_MUTEX_PEER, {prefix_.Root().string(), std::to_string(kChestLock)});
  // Waiting for this line makes sure that the other process has the lock before the operation
  // tries to take it.
  ASSERT_EQ(holder.ReadLine(), "held");
  bool ran = false;
  auto operation = std::async(std::launch::async, [&] { return chestRunOperation({"op"}, [&] { ran = true; }); });
  // The clock may move only once the operation is waiting with its deadline at 1000. Moved
  // earlier, the wait would start after the advance and not run out.
  clock_.WaitForWaiterUntil(1000);
  clock_.Advance(1000);
  EXPECT_EQ(operation.get(), WAIT_TIMEOUT);
  EXPECT_FALSE(ran);
  EXPECT_NE(Log().find("Error 258 in op"), std::string::npos);

  // A killed holder leaves the mutex abandoned. The wait then reports that instead of plain
  // success, but ownership has passed on, so the operation has to run.
  holder.Kill();
  EXPECT_EQ(chestRunOperation({"op"}, [&] { ran = true; }), ERROR_SUCCESS);
  EXPECT_TRUE(ran);
}

TEST_F(ChestLockTest, WithoutAnOpenStoreEveryOperationFailsAtItsWait) {
  // The path has 3 + 260 = 263 characters and is refused. The store opened in SetUp is then gone
  // too, and waiting for its lock fails on the handle.
  ASSERT_EQ(chestServInit((u"C:\\" + std::u16string(260, u'f')).c_str()), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(chestRunOperation({"op"}, [] {}), ERROR_INVALID_HANDLE);
}

TEST_F(ChestLockTest, TheChangeEventFollowsTheReleaseOnSuccessOnly) {
  HANDLE changed = secCreateSharedEvent(nullptr, kChestChanged, 0);
  ASSERT_NE(changed, nullptr);
  // The step throws, so no event may come although the operation is marked as a change. A wait of
  // 0 only looks at the state.
  EXPECT_EQ(chestRunOperation({"op", ChestCodes::Passed, true, true}, [] { throw DWORD{5}; }), 5u);
  EXPECT_EQ(WaitForSingleObject(changed, 0), WAIT_TIMEOUT);
  EXPECT_EQ(chestRunOperation({"op", ChestCodes::Passed, true, false}, [] {}), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(changed, 0), WAIT_TIMEOUT) << "an operation that changes nothing tells nobody";

  // The listener tries the lock without waiting as soon as the event wakes it. If the event were
  // set before the release, this attempt could find the lock still held.
  auto listener = std::async(std::launch::async, [&] {
    return WaitForSingleObject(changed, INFINITE) == WAIT_OBJECT_0 &&
           WaitForSingleObject(chestStore().lock, 0) == WAIT_OBJECT_0 && ReleaseMutex(chestStore().lock);
  });
  EXPECT_EQ(chestRunOperation({"op", ChestCodes::Passed, true, true}, [] {}), ERROR_SUCCESS);
  EXPECT_TRUE(listener.get()) << "the lock was free when the event came";
  CloseHandle(changed);
}

TEST_F(ChestLockTest, TheChangeEventReachesAnotherProcess) {
  testing_support::PeerProcess listener(ZM_SHARED_EVENT_PEER, {prefix_.Root().string(), std::to_string(kChestChanged)});
  // The peer reports once it has the event, so the signal cannot come before there is someone to
  // receive it.
  ASSERT_EQ(listener.ReadLine(), "created 0");
  EXPECT_EQ(chestRunOperation({"op", ChestCodes::Passed, true, true}, [] {}), ERROR_SUCCESS);
  EXPECT_EQ(listener.ReadLine(), "signalled");
}

}  // namespace
