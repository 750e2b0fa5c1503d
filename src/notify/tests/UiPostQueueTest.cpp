/*
 * Tests the queue that keeps a message under a numeric id until someone takes it. Taking hands the
 * message over and removes it, so a second take, like an unknown id, gives null. The last test
 * puts messages from several threads at once and checks that no id or payload gets mixed up.
 */
#include "notify/UiPostQueue.h"

#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(UiPostQueueTest, MessageIsTakenOnceWithItsTypeAndPayload) {
  UiPostQueue queue;
  const uint32_t id = queue.Put(std::make_shared<CMessage>(7, std::string("threat")));
  const std::shared_ptr<CMessage> taken = queue.Take(id);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->Type(), 7);
  EXPECT_EQ(std::any_cast<std::string>(taken->Payload()), "threat");
  EXPECT_EQ(queue.Take(id), nullptr);
}

TEST(UiPostQueueTest, UnknownIdGivesNothing) {
  UiPostQueue queue;
  queue.Put(std::make_shared<CMessage>(1, 0));
  EXPECT_EQ(queue.Take(12345), nullptr);
}

TEST(UiPostQueueTest, SendersOnSeveralThreadsGetDistinctIds) {
  UiPostQueue queue;
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  std::vector<std::vector<uint32_t>> ids(kThreads);
  {
    // The jthreads join when this scope ends, so the ids below are read after all senders have
    // finished.
    std::vector<std::jthread> senders;
    for (int thread = 0; thread < kThreads; ++thread) {
      // Each thread appends to its own vector, so the vectors need no lock and the queue is the
      // one shared object.
      senders.emplace_back([&queue, &mine = ids[thread], thread] {
        for (int n = 0; n < kEach; ++n) {
          mine.push_back(queue.Put(std::make_shared<CMessage>(thread, n)));
        }
      });
    }
  }
  std::set<uint32_t> seen;
  for (int thread = 0; thread < kThreads; ++thread) {
    for (int n = 0; n < kEach; ++n) {
      const uint32_t id = ids[thread][n];
      EXPECT_TRUE(seen.insert(id).second);
      const std::shared_ptr<CMessage> taken = queue.Take(id);
      ASSERT_NE(taken, nullptr);
      EXPECT_EQ(taken->Type(), thread);
      EXPECT_EQ(std::any_cast<int>(taken->Payload()), n);
    }
  }
}

}  // namespace
