/*
 * Exercises a queue that keeps a typed payload under an id and tells a window of that id by a
 * posted message. Post stores the payload and announces it, the receiver reads the id from wParam,
 * and Take hands the message over and forgets it. The tests play the receiver by pulling
 * announcements from a message-only window on their own thread.
 */
#include "notify/core/UiPostQueue.h"

#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

class UiPostQueueTest : public ::testing::Test {
 protected:
  UiPostQueueTest()
      : window_(CreateWindowExW(0, u"Static", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
  ~UiPostQueueTest() override {
    // The window goes first, then whatever is still queued on this thread, so that no announcement
    // reaches the next test.
    DestroyWindow(window_);
    win32::testing::DiscardPending();
  }

  // The ids the window was told of, in order.
  std::vector<uint32_t> Announced() {
    std::vector<uint32_t> ids;
    MSG message;
    // The filter admits only the announcement message. Each one is removed as it is read, so a
    // second call returns just the ids posted since.
    while (PeekMessageW(&message, window_, WM_APP + 1, WM_APP + 1, PM_REMOVE)) {
      EXPECT_EQ(message.lParam, 0);
      ids.push_back(static_cast<uint32_t>(message.wParam));
    }
    return ids;
  }

  HWND window_;
  UiPostQueue queue_;
};

TEST_F(UiPostQueueTest, IdsStartAtOneAndFollowEachOther) {
  ASSERT_NE(window_, nullptr);
  queue_.Post(window_, 34, 1);
  queue_.Post(window_, 36, 2);
  queue_.Post(window_, 38, 3);
  EXPECT_EQ(Announced(), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(UiPostQueueTest, MessageIsTakenOnceWithItsTypeAndPayload) {
  queue_.Post(window_, 7, std::string("threat"));
  const std::vector<uint32_t> ids = Announced();
  ASSERT_EQ(ids.size(), 1u);
  const std::shared_ptr<CMessage> taken = queue_.Take(ids[0]);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->Type(), 7);
  EXPECT_EQ(std::any_cast<std::string>(taken->Payload()), "threat");
  // The first Take removed the entry, so the same id now gives null.
  EXPECT_EQ(queue_.Take(ids[0]), nullptr);
}

TEST_F(UiPostQueueTest, UnknownIdGivesNothing) {
  queue_.Post(window_, 1, 0);
  EXPECT_EQ(queue_.Take(12345), nullptr);
  // Asking for an unknown id must not disturb the entry that is waiting under id 1.
  EXPECT_NE(queue_.Take(1), nullptr);
}

TEST_F(UiPostQueueTest, APostNobodyCanReceiveLeavesNothingBehind) {
  const HWND gone = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  // Posting to a destroyed window fails, so the stored payload has to be dropped again, as no
  // receiver would ever ask for it. Its id 1 stays used up, and the next post gets 2.
  queue_.Post(gone, 5, std::string("lost"));
  EXPECT_EQ(queue_.Take(1), nullptr);
  queue_.Post(window_, 5, std::string("kept"));
  EXPECT_EQ(Announced(), (std::vector<uint32_t>{2})) << "ids are never given out twice";
}

TEST_F(UiPostQueueTest, TheQueuedPayloadIsACopy) {
  std::vector<int> status{1, 2, 3};
  queue_.Post(window_, 34, status);
  // Changed after posting and before taking, so a queue holding a reference would give back 99, 2,
  // 3, 4.
  status[0] = 99;
  status.push_back(4);
  const std::shared_ptr<CMessage> taken = queue_.Take(1);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(std::any_cast<std::vector<int>>(taken->Payload()), (std::vector<int>{1, 2, 3}));
}

TEST_F(UiPostQueueTest, SendersOnSeveralThreadsGetDistinctIds) {
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  {
    // The jthreads join when this block ends, so all 4 * 200 = 800 posts are complete before the
    // announcements are read.
    std::vector<std::jthread> senders;
    for (int thread = 0; thread < kThreads; ++thread) {
      senders.emplace_back([this, thread] {
        for (int n = 0; n < kEach; ++n) {
          queue_.Post(window_, thread, n);
        }
      });
    }
  }
  const std::vector<uint32_t> ids = Announced();
  ASSERT_EQ(ids.size(), static_cast<size_t>(kThreads * kEach));
  std::set<uint32_t> seen;
  // The next payload expected from each sender. The message type is the thread number and the
  // payload its running count, so ids may interleave between threads while each thread's own
  // payloads must come as 0, 1, 2 and so on.
  std::vector<int> next(kThreads, 0);
  for (const uint32_t id : ids) {
    EXPECT_TRUE(seen.insert(id).second);
    const std::shared_ptr<CMessage> taken = queue_.Take(id);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(std::any_cast<int>(taken->Payload()), next[taken->Type()]++) << "each sender's messages keep order";
  }
}

}  // namespace
