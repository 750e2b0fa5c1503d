/*
 * Drives the status client and the product client end to end against a simulator service running
 * as a separate process. A test steers the service through one-line text commands, calls the
 * clients, and compares what came back or what the service wrote in its journal. Subscription
 * handlers run on other threads, so they append to recordings and the test waits for a recording
 * to reach a size before reading it. Where the timing of a call matters, a "wait-pending" command
 * first confirms that the call has reached the service. The later tests end subscriptions by
 * release, by killing the service and by throwing handlers.
 */
#include <sstream>
#include <stdexcept>
#include <thread>

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include "Recording.h"
#include "SimulatorProcess.h"
#include "crt/Clock.h"
#include "engine/rpc/IEngineClient.h"
#include "engine/rpc/IServerControl.h"
#include "machine/TemporaryPrefix.h"

namespace zsp::rpc {
namespace {

using Status = IServerControl::ServerStatus;
using Words = std::vector<std::string>;

// The handler keeps a reference, so the recording must outlive the subscription that uses it. The
// words are gathered into a vector inside the call, so nothing depends on the iterators
// afterwards.
IEngineClient::WordsHandler RecordInto(testing::Recording<Words>& recording) {
  return [&recording](IEngineClient::WordIterator first, IEngineClient::WordIterator last) {
    recording.add(Words(first, last));
  };
}

std::vector<Status> StatusList(std::initializer_list<LONG> values) {
  std::vector<Status> statuses;
  for (const LONG value : values) {
    statuses.push_back(Status{value});
  }
  return statuses;
}

class ClientsAgainstSimulatorTest : public ::testing::Test {
 protected:
  // Must stay above service_, whose initialiser reads the root path. Members are destroyed in
  // reverse order, so the service goes before the prefix it was given.
  machine::TemporaryPrefix prefix_;
  testing::SimulatorProcess service_{prefix_.Root().string()};
  boost::shared_ptr<IServerControl> control_ = CreateServerControlClient();
  boost::shared_ptr<IEngineClient> engine_ = CreateEngineClient();
  // The subscriptions are locals of the test bodies and are therefore released before these
  // recordings are destroyed.
  testing::Recording<Status> statuses_;
  testing::Recording<Words> notifications_;
  testing::Recording<DWORD> failures_;
};

TEST_F(ClientsAgainstSimulatorTest, ServiceStatesAreFollowedThroughTheStatusSubscription) {
  ASSERT_EQ(service_.command("state 4"), "ok");
  const auto subscription = control_->subscribe([this](Status status) { statuses_.add(status); });
  EXPECT_TRUE(control_->start());
  // The two statuses come from another thread. Once both are in, the start has run its course and
  // the queried state has settled at 2.
  statuses_.waitForSize(2);
  EXPECT_EQ(control_->queryState(), 2);
  EXPECT_FALSE(control_->start());
  EXPECT_TRUE(control_->stop());
  statuses_.waitForSize(4);
  EXPECT_EQ(control_->queryState(), 4);
  EXPECT_FALSE(control_->stop());
  EXPECT_TRUE(control_->reinitialize());
  statuses_.waitForSize(6);
  // Start contributes 1 and 2, stop 3 and 4, and reinitialize 1 and 4. The second start and the
  // second stop return false and add no entry.
  EXPECT_EQ(statuses_.values(), StatusList({1, 2, 3, 4, 1, 4}));
}

TEST_F(ClientsAgainstSimulatorTest, ProductsAreDiscoveredListedReadAndUpdated) {
  ASSERT_EQ(service_.command("product p1 STATUS=UPDATEAVALIABLE .SPMDBID=1000"), "ok");
  ASSERT_EQ(service_.command("product p2 STATUS=READYTOINSTALL FLAGS.SHOWWIZARD=true"), "ok");
  // The recorded 0 is a mere marker: the test checks at the end that the list is still empty.
  const auto subscription = engine_->subscribe(RecordInto(notifications_), [this] { failures_.add(0); });
  testing::Recording<int> discoveries;
  const auto discovery = engine_->discoverProducts([&discoveries] { discoveries.add(1); }, nullptr);
  // Makes sure the discovery call is waiting in the service before its end is scripted.
  ASSERT_EQ(service_.command("wait-pending DiscoverProducts 1"), "ok");
  ASSERT_EQ(service_.command("discovery-end 0"), "ok");
  discoveries.waitForSize(1);
  notifications_.waitForSize(1);

  testing::Recording<Words> ids;
  engine_->queryProductIds(RecordInto(ids));
  EXPECT_EQ(ids.values(), std::vector<Words>{Words({"p1", "p2"})});
  EXPECT_EQ(engine_->queryProductProperty("p1", "STATUS"), "UPDATEAVALIABLE");
  EXPECT_EQ(engine_->queryProductProperty("p1", ".SPMDBID"), "1000");
  boost::property_tree::ptree properties;
  std::istringstream text(engine_->queryProductProperties("p2"));
  boost::property_tree::read_info(text, properties);
  // A dot in a ptree path steps into a child, so the property given as FLAGS.SHOWWIZARD is
  // expected as SHOWWIZARD nested under FLAGS, below a root node named "@".
  EXPECT_EQ(properties.get<std::string>("@.FLAGS.SHOWWIZARD"), "true");
  EXPECT_EQ(properties.get<std::string>("@.STATUS"), "READYTOINSTALL");

  engine_->updateProductProperty("p1", "STATUS", "READYTOINSTALL");
  notifications_.waitForSize(2);
  EXPECT_EQ(engine_->queryProductProperty("p1", "STATUS"), "READYTOINSTALL");
  engine_->sendProductMessage("p1", "Install");
  EXPECT_EQ(service_.command("wait-journal SendProductMessage(p1, Install) -> 0"), "ok");
  // The first notification follows the discovery and lists both products; the second follows the
  // property update and names just the product that changed.
  EXPECT_EQ(notifications_.values(), (std::vector<Words>{{"p1", "p2"}, {"p1"}}));
  EXPECT_TRUE(failures_.values().empty());
}

TEST_F(ClientsAgainstSimulatorTest, NotificationsAreDeliveredInOrder) {
  const auto subscription = engine_->subscribe(RecordInto(notifications_), [this] { failures_.add(0); });
  // Five pushes give four deliveries. The one with status 1725 is passed over and the subscription
  // goes on, the double space yields no empty word, and the push without words still delivers an
  // empty list.
  for (const char* line : {"push-notification 0 p1", "push-notification 1725", "push-notification 0 p2  p3",
                           "push-notification 0", "push-notification 0 p4"}) {
    ASSERT_EQ(service_.command(line), "ok");
  }
  notifications_.waitForSize(4);
  EXPECT_EQ(notifications_.values(), (std::vector<Words>{{"p1"}, {"p2", "p3"}, {}, {"p4"}}));
}

TEST_F(ClientsAgainstSimulatorTest, ReleasingSubscriptionsWithCallsPendingCallsNoFailureHandler) {
  auto notifications = engine_->subscribe(RecordInto(notifications_), [this] { failures_.add(0); });
  auto statuses = control_->subscribe([this](Status status) { statuses_.add(status); });
  // Both waits must be in flight before the release, otherwise there would be no call to cancel
  // and the "cancelled" entries awaited below would not be written.
  ASSERT_EQ(service_.command("wait-pending WaitNotification 1"), "ok");
  ASSERT_EQ(service_.command("wait-pending SoftHealth_WaitStatus 1"), "ok");
  notifications.reset();
  statuses.reset();
  EXPECT_EQ(service_.command("wait-journal WaitNotification cancelled"), "ok");
  EXPECT_EQ(service_.command("wait-journal SoftHealth_WaitStatus cancelled"), "ok");
  EXPECT_EQ(service_.command("wait-journal CloseSubscription() -> 0"), "ok");
  EXPECT_EQ(service_.command("wait-journal SoftHealth_CloseSubscription() -> 0"), "ok");
  EXPECT_TRUE(failures_.values().empty());
  EXPECT_TRUE(statuses_.values().empty());
}

// The pending calls cannot be completed once the service has gone: both subscriptions end at once.
TEST_F(ClientsAgainstSimulatorTest, KillingTheServiceUnderPendingCallsEndsEachSubscriptionOnce) {
  auto notifications = engine_->subscribe(RecordInto(notifications_), [this] { failures_.add(0); });
  auto statuses = control_->subscribe([this](Status status) { statuses_.add(status); });
  ASSERT_EQ(service_.command("wait-pending WaitNotification 1"), "ok");
  ASSERT_EQ(service_.command("wait-pending SoftHealth_WaitStatus 1"), "ok");
  service_.kill();
  failures_.waitForSize(1);
  statuses_.waitForSize(1);
  notifications.reset();
  statuses.reset();
  EXPECT_EQ(failures_.values().size(), 1u);
  // subscribe on the control client takes no failure handler, so the end of that subscription
  // shows up as a status of 0 passed to the ordinary handler.
  EXPECT_EQ(statuses_.values(), StatusList({0}));
}

TEST_F(ClientsAgainstSimulatorTest, KillingTheServiceBetweenCallsEndsTheSubscriptionAfterTheRetries) {
  crt::ManualClock clock;
  crt::ScopedClock installed(clock);
  // The scripted 1726 makes the first wait fail, which sends the subscription into a retry pause
  // on the manual clock. Waiting for one clock waiter then proves that no call is outstanding when
  // the service is killed.
  ASSERT_EQ(service_.command("return-next WaitNotification 1726"), "ok");
  auto subscription = engine_->subscribe(RecordInto(notifications_), [this] { failures_.add(GetTickCount()); });
  clock.WaitForWaiters(1);
  service_.kill();
  // A retry pause may still be registered with the clock for a moment after it ended; advancing it again
  // only moves time on.
  while (failures_.values().empty()) {
    // Time moves on just when something is waiting for it. Between pauses the subscription is busy
    // with a call, so the loop yields instead of advancing.
    if (clock.WaiterCount() > 0) {
      clock.Advance(1000);
    } else {
      std::this_thread::yield();
    }
  }
  subscription.reset();
  ASSERT_EQ(failures_.values().size(), 1u);
  // The failure handler recorded the tick count, so this shows that the subscription went through
  // its pauses rather than giving up at the first call that failed.
  EXPECT_GE(failures_.values().front(), 3000u);
}

TEST_F(ClientsAgainstSimulatorTest, AHandlerThatThrowsEndsItsSubscriptionAndTheProcessGoesOn) {
  ASSERT_EQ(service_.command("state 4"), "ok");
  auto statuses = control_->subscribe([this](Status status) {
    statuses_.add(status);
    // The status is recorded before the throw, so 2 is in the list. The 0 that reports the end
    // takes the path without a throw.
    if (status == 2) {
      throw std::runtime_error("handler failed");
    }
  });
  auto notifications = engine_->subscribe(
      [](IEngineClient::WordIterator, IEngineClient::WordIterator) { throw std::runtime_error("handler failed"); },
      [this] { failures_.add(0); });
  EXPECT_TRUE(control_->start());
  ASSERT_EQ(service_.command("push-notification 0 p1"), "ok");
  statuses_.waitForSize(3);
  failures_.waitForSize(1);
  EXPECT_TRUE(control_->stop());
  statuses.reset();
  notifications.reset();
  // The handler threw at 2, so the 3 and 4 that stop would bring are not delivered; the closing 0
  // is. That queryState still answers 4 shows the client itself is unharmed.
  EXPECT_EQ(statuses_.values(), StatusList({1, 2, 0}));
  EXPECT_EQ(failures_.values().size(), 1u);
  EXPECT_EQ(control_->queryState(), 4);
}

}  // namespace
}  // namespace zsp::rpc
