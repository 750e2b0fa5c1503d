/*
 * Tests who owns queued popup requests. The queue stores clones, so a caller's request may die at
 * once, and the clones are deleted by clearing the queue or destroying the manager. A live-object
 * counter makes the deletions visible.
 */
#include "notify/ZmPopupManager.h"

#include <memory>

#include <gtest/gtest.h>

#include "notify/ZmPopupMessageParams.h"

namespace {

// Counts the copies alive, so the test sees the queue delete what it holds.
class CountedRequest final : public ZmPopupParams {
 public:
  explicit CountedRequest(int& alive) : ZmPopupParams(kPopupKindMessage), alive_(alive) { ++alive_; }
  // Cloning goes through this constructor, so it must count too, or the destructor would bring the
  // number below zero.
  CountedRequest(const CountedRequest& other) : ZmPopupParams(other), alive_(other.alive_) { ++alive_; }
  CountedRequest& operator=(const CountedRequest&) = delete;
  ~CountedRequest() override { --alive_; }

  std::unique_ptr<ZmPopupParams> Clone() const override { return std::make_unique<CountedRequest>(*this); }

 private:
  int& alive_;
};

TEST(ZmPopupManagerTest, TheQueueHoldsCopiesUntilItIsCleared) {
  int alive = 0;
  ZmPopupManager manager;
  manager.ClearQueue();
  EXPECT_EQ(manager.QueuedCount(), 0u) << "clearing an empty queue";
  {
    const CountedRequest request(alive);
    manager.QueueRequest(request);
    manager.QueueRequest(request);
    // This request is not a counted one, which is why three are queued but two are alive.
    manager.QueueRequest(ZmPopupMessageParams());
  }
  EXPECT_EQ(manager.QueuedCount(), 3u);
  EXPECT_EQ(alive, 2) << "the caller's request is gone, the queued copies stay";
  manager.ClearQueue();
  EXPECT_EQ(manager.QueuedCount(), 0u);
  EXPECT_EQ(alive, 0);
}

TEST(ZmPopupManagerTest, TheManagerDeletesWhatIsStillQueued) {
  int alive = 0;
  {
    ZmPopupManager manager;
    manager.QueueRequest(CountedRequest(alive));
    // The temporary died at the end of the previous statement, so the one left is the queue's
    // clone.
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
