// Waits on kernel objects: any/all, time-outs on the manual clock, mutex ownership and abandonment,
// semaphores, threads, and message-queue wake-ups.

#include <atomic>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using win32test::TestThread;

// Three auto-reset events, initially unsignalled and closed with the object. Auto-reset matters: a
// satisfied wait takes the signal, which is what the tests look for afterwards.
struct Handles {
  Handles() {
    for (auto& handle : events) {
      handle = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
  }
  ~Handles() {
    for (auto handle : events) {
      CloseHandle(handle);
    }
  }
  HANDLE events[3];
};

struct MultipleCase {
  const char* name;
  std::vector<int> signalled;
  bool waitAll;
  DWORD expected;
  // Which events are still signalled afterwards (auto-reset events are taken by a satisfied wait).
  std::vector<int> leftSignalled;
};

class WaitForMultiple : public testing::TestWithParam<MultipleCase> {};

// Signals the listed events, waits once with no time-out, then probes each event. A probe takes
// the signal it finds, so each event is probed only once.
TEST_P(WaitForMultiple, AnswersAndTakesAsAtHome) {
  Handles handles;
  for (int index : GetParam().signalled) {
    SetEvent(handles.events[index]);
  }
  EXPECT_EQ(WaitForMultipleObjects(3, handles.events, GetParam().waitAll, 0), GetParam().expected);
  std::vector<int> left;
  for (int i = 0; i < 3; ++i) {
    if (WaitForSingleObject(handles.events[i], 0) == WAIT_OBJECT_0) {
      left.push_back(i);
    }
  }
  EXPECT_EQ(left, GetParam().leftSignalled);
}

// In AnyTakesTheFirst events 1 and 2 are set; the lowest index wins, so the answer is
// WAIT_OBJECT_0 + 1 and only 2 stays signalled. In AllMissingOne event 1 is missing, so the wait
// times out and leaves 0 and 2 untouched.
INSTANTIATE_TEST_SUITE_P(Cases, WaitForMultiple,
                         testing::Values(MultipleCase{"AnyNone", {}, false, WAIT_TIMEOUT, {}},
                                         MultipleCase{"AnyTakesTheFirst", {1, 2}, false, WAIT_OBJECT_0 + 1, {2}},
                                         MultipleCase{"AllMissingOne", {0, 2}, true, WAIT_TIMEOUT, {0, 2}},
                                         MultipleCase{"AllTakesEvery", {0, 1, 2}, true, WAIT_OBJECT_0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The clock is declared before the object that installs it, so it is built first and destroyed
// last.
class ClockedWait : public testing::Test {
 protected:
  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
};

TEST_F(ClockedWait, TimeOutEndsOnlyWhenTheClockAdvancedItAll) {
  for (BOOL waitAll : {FALSE, TRUE}) {
    Handles handles;
    SetEvent(handles.events[0]);
    // A marker that is none of the expected wait results, so reading it back means the wait has
    // not answered yet.
    std::atomic<DWORD> answer{0xDEAD};
    TestThread waiter([&] {
      answer = WaitForMultipleObjects(3, handles.events, waitAll, 1000);
      return DWORD{0};
    });
    if (waitAll) {
      // The clock may move only once the waiter is blocked on it; otherwise its 1000 milliseconds
      // would be counted from a later start and the final step would not end the wait.
      clock_.WaitForWaiters(1);
      clock_.Advance(999);
      EXPECT_EQ(answer, 0xDEADU);
      clock_.Advance(1);
      waiter.Join();
      EXPECT_EQ(answer, WAIT_TIMEOUT);
      EXPECT_EQ(WaitForSingleObject(handles.events[0], 0), WAIT_OBJECT_0) << "a failed wait-all takes nothing";
    } else {
      // Event 0 is already set, so the wait for any object ends without the clock moving.
      waiter.Join();
      EXPECT_EQ(answer, WAIT_OBJECT_0);
    }
  }
}

TEST_F(ClockedWait, SignalBeforeTheDeadlineWins) {
  Handles handles;
  std::atomic<DWORD> answer{0xDEAD};
  TestThread waiter([&] {
    answer = WaitForSingleObject(handles.events[2], 1000);
    return DWORD{0};
  });
  clock_.WaitForWaiters(1);
  clock_.Advance(500);
  // Half of the time-out has passed when the signal arrives, so the wait succeeds and the
  // remaining 500 are never needed.
  SetEvent(handles.events[2]);
  waiter.Join();
  EXPECT_EQ(answer, WAIT_OBJECT_0);
}

TEST_F(ClockedWait, PulseReleasesTheThreadsWaitingNowAndLeavesTheEventReset) {
  for (BOOL manualReset : {TRUE, FALSE}) {
    HANDLE event = CreateEventW(nullptr, manualReset, FALSE, nullptr);
    TestThread first([&] { return WaitForSingleObject(event, 1000); });
    // Waiting for the first thread to block before starting the second fixes their order, which
    // the auto-reset case depends on.
    clock_.WaitForWaiters(1);
    TestThread second([&] { return WaitForSingleObject(event, 1000); });
    clock_.WaitForWaiters(2);
    EXPECT_TRUE(PulseEvent(event));
    if (manualReset) {
      EXPECT_EQ(first.Join(), WAIT_OBJECT_0);
      EXPECT_EQ(second.Join(), WAIT_OBJECT_0);
    } else {
      EXPECT_EQ(first.Join(), WAIT_OBJECT_0) << "the waiter that began first";
      // The pulse released one waiter and left nothing set, so the second thread can only run into
      // its time-out.
      clock_.Advance(1000);
      EXPECT_EQ(second.Join(), WAIT_TIMEOUT);
    }
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
  }
}

TEST(ManualResetEvent, ReleasesEveryWaiterAndStaysSet) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  TestThread first([&] { return WaitForSingleObject(event, INFINITE); });
  TestThread second([&] { return WaitForSingleObject(event, INFINITE); });
  // Works whether or not the threads are already waiting: the event stays set, so a thread that
  // arrives late passes as well.
  SetEvent(event);
  EXPECT_EQ(first.Join(), WAIT_OBJECT_0);
  EXPECT_EQ(second.Join(), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  ResetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(Mutex, IsRecursiveForItsOwnerAndRefusedToOthers) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  // The mutex was created owned by this thread, so this wait makes the count two. Two releases
  // succeed below and the third is refused.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  TestThread other([&] {
    DWORD answer = WaitForSingleObject(mutex, 0);
    // Clearing the error shows that ERROR_NOT_OWNER comes from this release. The last error is
    // kept per thread, so it has to be checked inside the lambda.
    SetLastError(0);
    BOOL released = ReleaseMutex(mutex);
    return answer == WAIT_TIMEOUT && !released && GetLastError() == ERROR_NOT_OWNER ? DWORD{1} : DWORD{0};
  });
  EXPECT_EQ(other.Join(), 1U);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(Mutex, OwnerThatEndsLeavesItAbandonedOnce) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  TestThread owner([&] { return WaitForSingleObject(mutex, INFINITE); });
  EXPECT_EQ(owner.Join(), WAIT_OBJECT_0);
  // The owner ended without releasing. An abandoned answer still grants ownership, which is why
  // the release below succeeds, and the next wait reports an ordinary acquisition.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

TEST(Semaphore, CountsDownAndRefusesToPassItsMaximum) {
  // Starts at 2 with a maximum of 3. Two waits bring it to 0, releasing 3 fills it, and one more
  // would make 4, so that release fails.
  HANDLE semaphore = CreateSemaphoreW(nullptr, 2, 3, nullptr);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 3, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  CloseHandle(semaphore);
}

TEST(Thread, SuspendedThreadRunsAfterResumeAndKeepsItsExitCode) {
  std::atomic<bool> ran{false};
  TestThread thread(
      [&] {
        ran = true;
        return DWORD{17};
      },
      CREATE_SUSPENDED);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread.Handle(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_FALSE(ran);
  // Answers the suspend count from before the call. It was 1, so the thread now runs.
  EXPECT_EQ(ResumeThread(thread.Handle()), 1U);
  EXPECT_EQ(thread.Join(), 17U);
  EXPECT_TRUE(ran);
  EXPECT_EQ(GetThreadId(thread.Handle()), thread.Id());
}

unsigned RunBeginThread(void* parameter) { return *static_cast<unsigned*>(parameter) * 2; }

TEST(Thread, BeginThreadExGivesAWaitableHandle) {
  // The thread reads this local through a pointer, so the test waits for it to end before
  // returning. 21 doubled gives the exit code 42.
  unsigned input = 21;
  unsigned id = 0;
  auto handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RunBeginThread, &input, 0, &id));
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(WaitForSingleObject(handle, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(handle, &code);
  EXPECT_EQ(code, 42U);
  CloseHandle(handle);
}

TEST(Handles, ClosedOrUnknownHandlesFail) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE, 2));
  // Closing one handle leaves the object alive through the duplicate, while the closed value
  // itself stops working for both closing and waiting.
  EXPECT_TRUE(CloseHandle(event));
  EXPECT_FALSE(CloseHandle(event));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_TRUE(SetEvent(copy)) << "the duplicate keeps the object alive";
  EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);
  CloseHandle(copy);
}

TEST(MsgWait, WakesForNewInputButNotForMessagesAlreadySeen) {
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  // A wake-up for messages is answered as WAIT_OBJECT_0 plus the number of handles, here 1.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &never, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  MSG message;
  // The filter skips the posted WM_USER, so the message stays queued, but the look marks it as
  // seen. A plain wait then times out, while MWMO_INPUTAVAILABLE still counts it.
  EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_USER + 1, WM_USER + 1, PM_NOREMOVE) == FALSE);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &never, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT)
      << "the queue was looked at since the message arrived";
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &never, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0 + 1);
  // A fresh message counts as new input again; without that, the INFINITE wait below would never
  // return.
  PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &never, FALSE, INFINITE, QS_POSTMESSAGE), WAIT_OBJECT_0 + 1);
  // Both WM_USER messages are still queued and would otherwise reach later tests on this thread.
  win32test::PumpPending();
  CloseHandle(never);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  // Has to be tried from another thread, since the owner can always enter again.
  TestThread other([&] { return static_cast<DWORD>(TryEnterCriticalSection(&section)); });
  EXPECT_EQ(other.Join(), 0U);
  // Entered twice, so it must be left twice before another thread can get in.
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);
  TestThread later([&] {
    BOOL entered = TryEnterCriticalSection(&section);
    // Leaves again before the thread ends, so nobody owns the section when it is deleted.
    if (entered) {
      LeaveCriticalSection(&section);
    }
    return static_cast<DWORD>(entered);
  });
  EXPECT_EQ(later.Join(), 1U);
  DeleteCriticalSection(&section);
}

}  // namespace
