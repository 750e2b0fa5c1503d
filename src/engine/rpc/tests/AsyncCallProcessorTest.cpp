/*
 * Drives AsyncCallProcessor with scripted RPC outcomes and a manual clock, under both the
 * continuous and the discrete processing policy. The transport plays one script step for each
 * issued call and leaves a call pending once the script has run out. ScriptedSubscription passes
 * the processor's callbacks to a Recorder, on which the tests wait before they check the counts.
 * Since the processor works on its own thread, a test has to wait for an event before it advances
 * the clock or reads a result.
 */
#include "engine/rpc/AsyncCallProcessor.h"

#include <condition_variable>
#include <functional>
#include <mutex>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "ScriptedTransport.h"
#include "crt/Clock.h"
#include "engine/rpc/ContinuousAsyncProcessing.h"
#include "engine/rpc/DiscreteAsyncProcessingNoTimeout.h"

namespace zsp::rpc::client {
namespace {

using testing::CompletionFails;
using testing::IssueFails;
using testing::Replies;
using testing::ScriptedRuntime;
using testing::ScriptedTransport;

// What the subscription's handlers saw, shared by the test and the subscription's thread.
class Recorder {
 public:
  void delivered() {
    change([this] { ++deliveries_; });
  }
  void failed() {
    change([this] { ++failures_; });
  }
  void finished() {
    change([this] { ++finishes_; });
  }
  void released() {
    change([this] { released_ = true; });
  }

  int deliveries() { return read(deliveries_); }
  int failures() { return read(failures_); }
  int finishes() { return read(finishes_); }
  void waitForDeliveries(int count) {
    waitUntil([&] { return deliveries_ >= count; });
  }
  void waitForFailure() {
    waitUntil([&] { return failures_ > 0; });
  }
  void waitForFinish() {
    waitUntil([&] { return finishes_ > 0; });
  }
  // The subscription's state is gone: its processor and its thread have let go of it.
  void waitForRelease() {
    waitUntil([&] { return released_; });
  }

  // Runs inside the handler on the subscription's thread.
  std::function<void()> onDelivery = [] {};

 private:
  // Notifies under the lock: a waiter may destroy the recorder as soon as it sees the change, while a
  // detached subscription thread is still on its way out.
  template <class Change>
  void change(Change&& apply) {
    std::lock_guard lock(mutex_);
    apply();
    changed_.notify_all();
  }
  // Takes a reference so that the counter is read under the lock and not when the argument is
  // passed.
  int read(const int& value) {
    std::lock_guard lock(mutex_);
    return value;
  }
  template <class Ready>
  void waitUntil(Ready&& ready) {
    // The condition runs with the mutex held, so it must look at the fields directly: calling
    // deliveries() inside it would lock the same mutex twice.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, ready);
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int deliveries_ = 0;
  int failures_ = 0;
  int finishes_ = 0;
  bool released_ = false;
};

// Offers both fail() and finish(), so that one class serves the two policies. Its destructor is
// what lets a test see that the last owner has let go.
class ScriptedSubscription {
 public:
  explicit ScriptedSubscription(Recorder& recorder) : recorder_(recorder) {}
  ~ScriptedSubscription() { recorder_.released(); }
  ScriptedSubscription(const ScriptedSubscription&) = delete;
  ScriptedSubscription& operator=(const ScriptedSubscription&) = delete;

  LONG issue(PRPC_ASYNC_STATE async) { return ScriptedTransport::current().issue(async); }
  void deliver() {
    // Runs before the count goes up, so a handler that throws leaves the delivery uncounted.
    recorder_.onDelivery();
    recorder_.delivered();
  }
  void fail() { recorder_.failed(); }
  void finish() { recorder_.finished(); }

 private:
  Recorder& recorder_;
};

using Continuous = AsyncCallProcessor<ScriptedSubscription, BasicContinuousAsyncProcessing<ScriptedRuntime>>;
using Discrete = AsyncCallProcessor<ScriptedSubscription, BasicDiscreteAsyncProcessingNoTimeout<ScriptedRuntime>>;

// Installs the manual clock and the transport for each test. The recorder is held by reference in
// the subscription, so it must outlast the subscription's last owner.
class AsyncCallProcessorTest : public ::testing::Test {
 protected:
  template <class Processor>
  boost::shared_ptr<IDisposable> start() {
    return boost::make_shared<Processor>(boost::make_shared<ScriptedSubscription>(recorder_));
  }
  // Lets the retry pause that follows the `issued`th call run out.
  void passRetryPauseAfter(size_t issued) {
    transport_.waitForIssued(issued);
    // The clock may move only once the thread is waiting on it; advanced earlier, the second would
    // be over before the pause began, and the pause would not end.
    clock_.WaitForWaiters(1);
    clock_.Advance(1000);
  }

  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
  ScriptedTransport transport_;
  Recorder recorder_;
};

TEST_F(AsyncCallProcessorTest, NothingToDeliverIsIssuedAgainAtOnceWithoutCountingAsAFailure) {
  // Calls 1 to 6 get 1725 and are followed by no pause. Calls 7 to 9 are refused, each followed by
  // a pause, and call 10 stays pending. Had the 1725 replies counted as failures, the failure path
  // would have run before call 7.
  transport_.script({Replies(1725), Replies(1725), Replies(1725), Replies(1725), Replies(1725), Replies(1725),
                     IssueFails(1722), IssueFails(1722), IssueFails(1722)});
  const auto subscription = start<Continuous>();
  for (size_t issued = 7; issued <= 9; ++issued) {
    passRetryPauseAfter(issued);
  }
  transport_.waitForPending();
  EXPECT_EQ(transport_.issued(), 10u);
  EXPECT_EQ(recorder_.failures(), 0);
  EXPECT_EQ(recorder_.deliveries(), 0);
}

struct FailureCase {
  const char* name;
  testing::ScriptStep failure;
};

class RetryTest : public AsyncCallProcessorTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RetryTest, AFailingCallIsRetriedThreeTimesOneSecondApartThenTheFailurePathRunsOnce) {
  const testing::ScriptStep failure = GetParam().failure;
  transport_.script({failure, failure, failure, failure});
  auto subscription = start<Continuous>();
  for (size_t issued = 1; issued <= 3; ++issued) {
    transport_.waitForIssued(issued);
    clock_.WaitForWaiters(1);
    // Stops one millisecond short of the pause to show that no retry is issued early; the last
    // millisecond then releases it.
    clock_.Advance(999);
    EXPECT_EQ(transport_.issued(), issued);
    clock_.Advance(1);
  }
  recorder_.waitForFailure();
  subscription.reset();
  // The first call and three retries make four; the fourth failure ends the subscription without
  // another pause.
  EXPECT_EQ(transport_.issued(), 4u);
  EXPECT_EQ(recorder_.failures(), 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, RetryTest,
                         ::testing::Values(FailureCase{"IssueRefused", IssueFails(1722)},
                                           FailureCase{"ServiceAnswersAFailure", Replies(1726)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls 1 to 3 are refused, call 4 delivers, calls 5 to 7 are refused and call 8 stays pending.
// Six refusals in all do not reach the failure path, because no four come in a row.
TEST_F(AsyncCallProcessorTest, ADeliveryStartsTheFailureCountAgain) {
  transport_.script({IssueFails(1722), IssueFails(1722), IssueFails(1722), Replies(0), IssueFails(1722),
                     IssueFails(1722), IssueFails(1722)});
  const auto subscription = start<Continuous>();
  // 4 is left out because a delivery is followed by the next call without a pause.
  for (size_t issued : {1, 2, 3, 5, 6, 7}) {
    passRetryPauseAfter(issued);
  }
  transport_.waitForPending();
  EXPECT_EQ(recorder_.deliveries(), 1);
  EXPECT_EQ(recorder_.failures(), 0);
  EXPECT_EQ(transport_.issued(), 8u);
}

TEST_F(AsyncCallProcessorTest, ReleasingWhileACallIsPendingCancelsItWithoutTheFailurePath) {
  auto subscription = start<Continuous>();
  transport_.waitForPending();
  subscription.reset();
  EXPECT_EQ(transport_.cancelled(), 1u);
  EXPECT_EQ(recorder_.failures(), 0);
  // The thread may still hold the subscription after reset() returns, and its destructor uses the
  // recorder, so the test must not end before the release.
  recorder_.waitForRelease();
}

TEST_F(AsyncCallProcessorTest, ACancelThatFailsEndsThroughTheFailurePath) {
  transport_.answerCancelWith(1726);
  auto subscription = start<Continuous>();
  transport_.waitForPending();
  subscription.reset();
  // Read without a wait: the failure has to be recorded by the time reset() returns.
  EXPECT_EQ(recorder_.failures(), 1);
}

TEST_F(AsyncCallProcessorTest, ReleasingDuringARetryPauseEndsAtOnce) {
  transport_.script({IssueFails(1722)});
  auto subscription = start<Continuous>();
  // The clock is never advanced, so only the release can end this pause, and no second call
  // follows.
  clock_.WaitForWaiters(1);
  subscription.reset();
  EXPECT_EQ(transport_.issued(), 1u);
  EXPECT_EQ(recorder_.failures(), 0);
}

TEST_F(AsyncCallProcessorTest, DeliveriesFollowEachCompletionInTurn) {
  transport_.script({Replies(0), Replies(0), Replies(1725), Replies(0)});
  const auto subscription = start<Continuous>();
  // Four replies give three deliveries, since 1725 delivers nothing. The fifth call is left
  // pending and completed by hand for the fourth delivery, and the sixth is then pending.
  recorder_.waitForDeliveries(3);
  // A delivery is recorded before the next call is issued, so the test waits for that call before
  // completing it.
  transport_.waitForPending();
  transport_.completePending(0);
  recorder_.waitForDeliveries(4);
  transport_.waitForPending();
  EXPECT_EQ(transport_.issued(), 6u);
}

TEST_F(AsyncCallProcessorTest, AFailedCompletionEndsAtOnceThroughTheFailurePath) {
  // The code 1726 is retried when it is the service's reply, as in RetryTest, but a completion
  // that itself fails with it ends the subscription after one call.
  transport_.script({CompletionFails(1726)});
  auto subscription = start<Continuous>();
  recorder_.waitForFailure();
  subscription.reset();
  EXPECT_EQ(transport_.issued(), 1u);
  EXPECT_EQ(recorder_.failures(), 1);
}

TEST_F(AsyncCallProcessorTest, AHandlerThatThrowsEndsTheSubscriptionThroughTheFailurePath) {
  recorder_.onDelivery = [] { throw std::runtime_error("handler failed"); };
  // The second reply is there to be left unused: the issued count of 1 shows that no call follows
  // the exception.
  transport_.script({Replies(0), Replies(0)});
  auto subscription = start<Continuous>();
  recorder_.waitForFailure();
  subscription.reset();
  EXPECT_EQ(transport_.issued(), 1u);
  EXPECT_EQ(recorder_.failures(), 1);
}

TEST_F(AsyncCallProcessorTest, AHandlerMayReleaseItsOwnSubscription) {
  boost::shared_ptr<IDisposable> subscription;
  std::mutex holder;
  recorder_.onDelivery = [&] {
    // The handler may run before start() has returned. The lock makes it wait until `subscription`
    // is assigned, as it would otherwise reset an empty pointer and leave the subscription
    // running.
    std::lock_guard lock(holder);
    subscription.reset();
  };
  transport_.script({Replies(0)});
  {
    std::lock_guard lock(holder);
    subscription = start<Continuous>();
  }
  recorder_.waitForRelease();
  // The count goes up after onDelivery returns, so this also shows that the state outlives a
  // release made from within its own handler.
  EXPECT_EQ(recorder_.deliveries(), 1);
  EXPECT_EQ(recorder_.failures(), 0);
}

struct DiscoveryCase {
  const char* name;
  std::vector<testing::ScriptStep> steps;
  // Number of calls expected by the time the handler has run.
  size_t issued;
};

class DiscoveryEndTest : public AsyncCallProcessorTest, public ::testing::WithParamInterface<DiscoveryCase> {};

TEST_P(DiscoveryEndTest, TheHandlerRunsOnceHoweverTheCallEnded) {
  transport_.script(GetParam().steps);
  auto discovery = start<Discrete>();
  recorder_.waitForFinish();
  // Releasing a finished discovery must not run the handler again, which the count below confirms.
  discovery.reset();
  EXPECT_EQ(recorder_.finishes(), 1);
  EXPECT_EQ(transport_.issued(), GetParam().issued);
}

// Only a 1725 reply leads to another call: two of them and then a 0 make three. A refused call,
// which the continuous policy would retry, ends the discovery after one.
INSTANTIATE_TEST_SUITE_P(
    Endings, DiscoveryEndTest,
    ::testing::Values(DiscoveryCase{"Succeeded", {Replies(0)}, 1}, DiscoveryCase{"Refused", {IssueFails(1722)}, 1},
                      DiscoveryCase{"ServiceFailed", {Replies(5)}, 1},
                      DiscoveryCase{"CompletionFailed", {CompletionFails(1726)}, 1},
                      DiscoveryCase{"AfterNothingToDeliver", {Replies(1725), Replies(1725), Replies(0)}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AsyncCallProcessorTest, AStoppedDiscoveryCallsNoHandler) {
  // With no script the first call stays pending, so the release has something to cancel.
  auto discovery = start<Discrete>();
  transport_.waitForPending();
  discovery.reset();
  EXPECT_EQ(transport_.cancelled(), 1u);
  EXPECT_EQ(recorder_.finishes(), 0);
}

}  // namespace
}  // namespace zsp::rpc::client
