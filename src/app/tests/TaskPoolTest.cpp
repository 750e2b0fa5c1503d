/*
 * Exercises a task pool from both ends: GUI tasks, which wait in a queue until RunOneGuiTask takes
 * one on the calling thread, and worker tasks, which run on threads the pool starts as needed,
 * here up to eight. The GUI tests own a window whose message queue carries one WM_KICKIDLE per
 * successful PostGuiTask. The worker tests use semaphores instead of sleeps, so each step starts
 * from a known state: a task running, a worker idle, or a worker held. Semaphores that tasks
 * release while being destroyed must outlive the pool.
 */
#include "app/base/runtime/TaskPool.h"

#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

// Signals when the task holding it is destroyed: a worker destroys its task only after clearing its busy
// flag, so the signal means the worker is idle again.
struct DestroySignal {
  explicit DestroySignal(std::binary_semaphore& done) : done(done) {}
  ~DestroySignal() { done.release(); }
  std::binary_semaphore& done;
};

// Copies of the returned task share one signal through the shared_ptr, so the semaphore is
// released once, when the last copy goes, whether or not the body ran or threw.
Task SignalOnDestroy(
    std::binary_semaphore& done, Task body = [] {}) {
  auto signal = std::make_shared<DestroySignal>(done);
  return [signal, body] { body(); };
}

class GuiTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"ZmTaskPoolTestTray";
    // The result is not checked because each test registers the same class name again; the
    // assertion on the window below is what counts.
    RegisterClassExW(&windowClass);
    tray_ = CreateWindowExW(0, u"ZmTaskPoolTestTray", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(tray_, nullptr);
  }
  void TearDown() override { DestroyWindow(tray_); }

  // The application's pump: a WM_KICKIDLE runs one UI task instead of being dispatched.
  int PumpKickIdles() {
    int kicks = 0;
    MSG message;
    // PeekMessageW returns at once when the queue is empty, so the pump ends instead of blocking;
    // posts must be complete before it starts.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_KICKIDLE) {
        ++kicks;
        pool_.RunOneGuiTask();
        // Holds only if ran_ was empty at the start and each kick ran exactly one recorded task:
        // after the second kick the size must be 2.
        EXPECT_EQ(ran_.size(), static_cast<size_t>(kicks));
      } else {
        DispatchMessageW(&message);
      }
    }
    return kicks;
  }

  Task Record(int id) {
    return [this, id] { ran_.push_back(id); };
  }

  // Members go in reverse order, so ran_ is gone before pool_; a task still queued then must be
  // dropped without being run.
  TaskPool pool_;
  HWND tray_ = nullptr;
  std::vector<int> ran_;
};

TEST_F(GuiTaskTest, TasksFromThreeThreadsRunInPostingOrderOnePerKickIdle) {
  for (int id = 0; id < 3; ++id) {
    std::thread poster([&, id] { EXPECT_TRUE(PostGuiTask(pool_, tray_, Record(id))); });
    // Joining before the next thread starts fixes the posting order at 0, 1, 2 although three
    // threads post.
    poster.join();
  }
  EXPECT_TRUE(ran_.empty());
  EXPECT_EQ(PumpKickIdles(), 3);
  EXPECT_EQ(ran_, (std::vector<int>{0, 1, 2}));
}

TEST_F(GuiTaskTest, ThrowingAndEmptyTasksAreDroppedAndTheNextRuns) {
  pool_.PostToGui([] { throw std::runtime_error("task failed"); });
  pool_.PostToGui(Task());
  pool_.PostToGui(Record(7));
  // A failed task still uses up its call: the first takes the throwing task, the second the empty
  // one, and the third reaches 7.
  pool_.RunOneGuiTask();
  pool_.RunOneGuiTask();
  EXPECT_TRUE(ran_.empty());
  pool_.RunOneGuiTask();
  EXPECT_EQ(ran_, (std::vector<int>{7}));
}

TEST_F(GuiTaskTest, WithoutTrayWindowThePostFailsAndTheIdleCallRunsTheTask) {
  HWND gone = CreateWindowExW(0, u"ZmTaskPoolTestTray", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The handle now names a destroyed window, which covers a failed message post as well as the
  // null handle.
  DestroyWindow(gone);
  EXPECT_FALSE(PostGuiTask(pool_, nullptr, Record(1)));
  EXPECT_FALSE(PostGuiTask(pool_, gone, Record(2)));
  EXPECT_EQ(PumpKickIdles(), 0);
  // The failed posts left their tasks in the queue; only the kick message is absent, so direct
  // calls still find them in order.
  pool_.RunOneGuiTask();
  pool_.RunOneGuiTask();
  EXPECT_EQ(ran_, (std::vector<int>{1, 2}));
}

TEST_F(GuiTaskTest, ATaskPostedAfterTheQueueRanDryStillRuns) {
  pool_.PostToGui(Record(1));
  pool_.RunOneGuiTask();
  pool_.RunOneGuiTask();  // finds the queue empty and clears the pending flag
  pool_.PostToGui(Record(2));
  pool_.RunOneGuiTask();
  EXPECT_EQ(ran_, (std::vector<int>{1, 2}));
}

// Only this thread touches ran_, since the tasks run inside RunOneGuiTask; the poster merely
// queues them, so the vector needs no lock. A lost task would show as a loop that does not end.
TEST_F(GuiTaskTest, PostsRacingTheUiThreadAreNeverLost) {
  constexpr int kTasks = 200;
  std::thread poster([this] {
    for (int id = 0; id < kTasks; ++id) {
      pool_.PostToGui([this, id] { ran_.push_back(id); });
    }
  });
  while (ran_.size() < static_cast<size_t>(kTasks)) {
    pool_.RunOneGuiTask();
  }
  poster.join();
  for (int id = 0; id < kTasks; ++id) {
    EXPECT_EQ(ran_[static_cast<size_t>(id)], id);
  }
}

TEST(WorkerTaskTest, NinthTaskWaitsForABusyWorkerWithoutANinthThread) {
  // Held by pointer because a semaphore cannot be moved: the tasks keep raw addresses that must
  // survive the vector's growth.
  std::vector<std::unique_ptr<std::binary_semaphore>> gates;
  std::counting_semaphore<8> started(0);
  std::binary_semaphore ninthRan(0);
  // The pool goes first at the end: its workers still touch the test's gates.
  TaskPool pool;
  for (int i = 0; i < 8; ++i) {
    gates.push_back(std::make_unique<std::binary_semaphore>(0));
    auto* gate = gates.back().get();
    PostWorkerTask(pool, [gate, &started] {
      started.release();
      gate->acquire();
    });
    // Waiting until the task runs makes its worker busy before the next post, so every round needs
    // a new thread and the count reaches 8.
    started.acquire();
  }
  EXPECT_EQ(pool.WorkerCount(), 8u);
  PostWorkerTask(pool, [&ninthRan] { ninthRan.release(); });
  EXPECT_EQ(pool.WorkerCount(), 8u);
  EXPECT_FALSE(ninthRan.try_acquire());
  gates[3]->release();
  ninthRan.acquire();
  // The fourth gate can be released again: the ninth task ran only after that worker had consumed
  // the first release, so its count is back at 0. The other seven must open, or joining their
  // workers would block.
  for (auto& gate : gates) {
    gate->release();
  }
}

// Holds its worker after the busy flag is cleared: the worker is idle but not yet back on the queue.
struct HoldWorkerOnDestroy {
  HoldWorkerOnDestroy(std::binary_semaphore& idle, std::binary_semaphore& gate) : idle(idle), gate(gate) {}
  ~HoldWorkerOnDestroy() {
    idle.release();
    gate.acquire();
  }
  std::binary_semaphore& idle;
  std::binary_semaphore& gate;
};

TEST(WorkerTaskTest, OneIdleWorkerTakesTwoQuickTasksAlone) {
  std::binary_semaphore idle(0);
  std::binary_semaphore releaseWorker(0);
  auto holder = std::make_shared<HoldWorkerOnDestroy>(idle, releaseWorker);
  // The pool goes first at the end: its workers still touch the test's gates.
  TaskPool pool;
  // Moving the holder leaves the task as its only owner, so the blocking destructor runs on the
  // worker and not on this thread.
  PostWorkerTask(pool, [holder = std::move(holder)] {});
  idle.acquire();
  std::latch bothRan(2);
  PostWorkerTask(pool, [&bothRan] { bothRan.count_down(); });
  PostWorkerTask(pool, [&bothRan] { bothRan.count_down(); });
  // The worker is still held here, so both tasks are waiting; a second thread would already show
  // in the count.
  EXPECT_EQ(pool.WorkerCount(), 1u);
  releaseWorker.release();
  bothRan.wait();
  EXPECT_EQ(pool.WorkerCount(), 1u);
}

TEST(WorkerTaskTest, AThrowingTaskLeavesItsWorkerAliveAndIdle) {
  std::binary_semaphore idle(0);
  std::binary_semaphore ran(0);
  // The pool goes first at the end: its workers still touch the test's gates.
  TaskPool pool;
  PostWorkerTask(pool, SignalOnDestroy(idle, [] { throw std::runtime_error("task failed"); }));
  idle.acquire();
  // The pool gets a non-empty wrapper here; only the body called inside it is empty.
  PostWorkerTask(pool, SignalOnDestroy(idle, Task()));
  idle.acquire();
  PostWorkerTask(pool, [&ran] { ran.release(); });
  ran.acquire();
  EXPECT_EQ(pool.WorkerCount(), 1u);
}

TEST(WorkerTaskTest, DestroyingThePoolJoinsIdleWorkersAndDropsQueuedTasksUnrun) {
  bool guiTaskRan = false;
  std::binary_semaphore destroyed(0);
  std::binary_semaphore idle(0);
  {
    TaskPool pool;
    PostWorkerTask(pool, SignalOnDestroy(idle));
    idle.acquire();
    PostWorkerTask(pool, SignalOnDestroy(idle));
    idle.acquire();
    pool.PostToGui(SignalOnDestroy(destroyed, [&guiTaskRan] { guiTaskRan = true; }));
  }
  // Uses try_acquire because the pool's destructor must already have destroyed the queued task; a
  // task kept alive fails the test instead of hanging it.
  EXPECT_TRUE(destroyed.try_acquire());
  EXPECT_FALSE(guiTaskRan);
}

// The application stops its workers before it lets go of the engine and the notifications their tasks use.
TEST(WorkerTaskTest, StoppingTheWorkersWaitsForTheRunningTaskAndRunsNothingPostedLater) {
  std::binary_semaphore started(0);
  std::binary_semaphore gate(0);
  std::binary_semaphore laterDestroyed(0);
  std::atomic<bool> finished = false;
  bool laterRan = false;
  {
    TaskPool pool;
    PostWorkerTask(pool, [&] {
      started.release();
      gate.acquire();
      finished = true;
    });
    started.acquire();
    // The gate opens from another thread because StopWorkers waits for the running task; opening
    // it after the call would deadlock.
    std::thread opener([&gate] { gate.release(); });
    pool.StopWorkers();
    opener.join();
    EXPECT_TRUE(finished);
    // With the workers stopped the post starts no thread, and the task is destroyed unrun, at the
    // latest together with the pool.
    PostWorkerTask(pool, SignalOnDestroy(laterDestroyed, [&laterRan] { laterRan = true; }));
    EXPECT_EQ(pool.WorkerCount(), 0u);
  }
  EXPECT_TRUE(laterDestroyed.try_acquire());
  EXPECT_FALSE(laterRan);
}

TEST(TaskQueueTest, AClosedQueueHandsOutNothingMore) {
  TaskQueue queue;
  std::binary_semaphore destroyed(0);
  queue.Push(SignalOnDestroy(destroyed));
  queue.Close();
  Task task;
  // The queue held a task when it was closed, yet WaitPop returns false without blocking and
  // leaves the output task empty.
  EXPECT_FALSE(queue.WaitPop(task));
  EXPECT_FALSE(task);
}

}  // namespace
