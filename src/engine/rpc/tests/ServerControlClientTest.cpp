/*
 * Checks the server control client against simulated services: how return codes become results or
 * exceptions, and how a subscription turns its wait calls into callbacks. A test scripts the
 * services' answers, calls the client, then compares the result, the exception text or the
 * services' journal. Subscription tests first wait for a recorded value, a pending call or a
 * journal line, since deliveries do not come from the test's own calls.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "Recording.h"
#include "engine/rpc/RpcCallFailed.h"
#include "engine/rpc/server_control_client.h"
#include "enginesim/rpcserver/RpcServices.h"
#include "machine/TemporaryPrefix.h"

namespace zsp::rpc {
namespace {

using Status = IServerControl::ServerStatus;

// Only RpcCallFailed is caught; tests that expect a plain runtime_error catch it themselves. A
// call that does not throw gives "no failure", which matches none of the expected texts.
std::string CallFailure(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RpcCallFailed& failure) {
    return failure.what();
  }
  return "no failure";
}

class ServerControlClientTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the client goes first, while the services and the
  // prefix still exist.
  machine::TemporaryPrefix prefix_;
  enginesim::RpcServices services_;
  boost::shared_ptr<IServerControl> client_ = CreateServerControlClient();
};

struct ActionCase {
  const char* procedure;
  bool (IServerControl::*action)();
};

class ServerControlActionTest : public ServerControlClientTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ServerControlActionTest, ZeroIsTakenOneIsNotAnythingElseThrows) {
  const char* procedure = GetParam().procedure;
  bool (IServerControl::*action)() = GetParam().action;
  // The three answers are used up in order, one for each call below: 0 gives true, 1 gives false,
  // and 5 throws with the code in the text.
  services_.ReturnNext(procedure, 0);
  services_.ReturnNext(procedure, 1);
  services_.ReturnNext(procedure, 5);
  EXPECT_TRUE(((*client_).*action)());
  EXPECT_FALSE(((*client_).*action)());
  EXPECT_EQ(CallFailure([&] { ((*client_).*action)(); }),
            std::string("  Rpc call failed\n    ") + procedure + " failed (5)\n");
}

INSTANTIATE_TEST_SUITE_P(Actions, ServerControlActionTest,
                         ::testing::Values(ActionCase{"SoftHealth_Start", &IServerControl::start},
                                           ActionCase{"SoftHealth_Stop", &IServerControl::stop},
                                           ActionCase{"SoftHealth_Reinitialize", &IServerControl::reinitialize}),
                         [](const auto& info) { return std::string(info.param.procedure); });

TEST_F(ServerControlClientTest, StateIsOneToFour) {
  for (LONG state = 1; state <= 4; ++state) {
    services_.SetState(state);
    EXPECT_EQ(client_->queryState(), state);
  }
  // The values just outside the range on either side. The call itself succeeds here, so the
  // exception is about the value and carries no return code.
  for (LONG state : {0, 5}) {
    services_.SetState(state);
    try {
      client_->queryState();
      ADD_FAILURE() << state;
    } catch (const std::runtime_error& failure) {
      EXPECT_STREQ(failure.what(), "Unknown server status value");
    }
  }
}

TEST_F(ServerControlClientTest, RefusedStateCallThrowsWhateverTheState) {
  // A return code of 1 is a plain "no" for start, stop and reinitialize, but a failure for the
  // state call.
  services_.ReturnNext("SoftHealth_State", 1);
  EXPECT_EQ(CallFailure([&] { client_->queryState(); }), "  Rpc call failed\n   SoftHealth_State failed (1)\n");
}

TEST_F(ServerControlClientTest, PropertyIsTheValueBytesWhole) {
  // The explicit length 8 covers "1.0", the zero byte and "beta"; without it the string would end
  // at "1.0" and the test could not notice a value cut at the zero.
  services_.SetProperty("Version", std::string("1.0\0beta", 8));
  // A property that exists without a value reads as an empty string, while one that was never set
  // throws.
  services_.SetProperty("Empty", std::nullopt);
  EXPECT_EQ(client_->queryProperty("Version"), std::string("1.0\0beta", 8));
  EXPECT_EQ(client_->queryProperty("Empty"), "");
  EXPECT_EQ(CallFailure([&] { client_->queryProperty("Missing"); }),
            "  Rpc call failed\n   SoftwareHealth_QueryProperty failed (1168)\n");
}

TEST_F(ServerControlClientTest, NullPropertyNameThrowsBeforeAnyCall) {
  EXPECT_EQ(CallFailure([&] { client_->queryProperty(nullptr); }),
            "  Rpc call failed\n   invalid parameter in queryProperty ()\n");
  // The empty journal shows that the client refused the null itself and no call reached the
  // services.
  EXPECT_TRUE(services_.Journal().empty());
}

TEST(ServerControlClientWithoutServiceTest, IsMadeAndItsFirstCallFails) {
  // Only a prefix is set up, with no services in it, so creating the client must not need a
  // connection; the missing service shows at the first call.
  machine::TemporaryPrefix prefix;
  const auto client = CreateServerControlClient();
  EXPECT_EQ(CallFailure([&] { client->start(); }), "  Rpc call failed\n    SoftHealth_Start failed (1722)\n");
}

TEST_F(ServerControlClientTest, SubscriptionDeliversStatusesUpToFourInOrder) {
  testing::Recording<Status> statuses;
  const auto subscription = client_->subscribe([&](Status status) { statuses.add(status); });
  // 5 and 9 are above four and are dropped, while 0 is delivered although queryState() refuses it,
  // so six pushes give four callbacks.
  for (const LONG status : {1, 5, 2, 9, 0, 4}) {
    services_.PushStatus(0, status);
  }
  services_.PushStatus(1725);
  statuses.waitForSize(4);
  // A wait pending again after the failed one shows that the failure did not end the subscription,
  // and that no pushed status is still on its way when the values are compared.
  services_.WaitUntilPending("SoftHealth_WaitStatus", 1);
  EXPECT_EQ(statuses.values(), (std::vector<Status>{Status{1}, Status{2}, Status{0}, Status{4}}));
}

TEST_F(ServerControlClientTest, ReleasingAPendingSubscriptionCancelsAndClosesItWithoutAFailure) {
  testing::Recording<Status> statuses;
  auto subscription = client_->subscribe([&](Status status) { statuses.add(status); });
  // The release must meet a wait that is already pending, or there would be nothing to cancel.
  services_.WaitUntilPending("SoftHealth_WaitStatus", 1);
  subscription.reset();
  services_.WaitForJournal("SoftHealth_WaitStatus cancelled");
  services_.WaitForJournal("SoftHealth_CloseSubscription() -> 0");
  EXPECT_TRUE(statuses.values().empty());
}

TEST_F(ServerControlClientTest, SubscriptionKeepsTheBindingOfAReleasedClient) {
  testing::Recording<Status> statuses;
  const auto subscription = client_->subscribe([&](Status status) { statuses.add(status); });
  // The status is pushed only after the client is gone, so its delivery depends on what the
  // subscription itself holds.
  client_.reset();
  services_.PushStatus(0, 3);
  statuses.waitForSize(1);
  EXPECT_EQ(statuses.values(), std::vector<Status>{Status{3}});
}

TEST_F(ServerControlClientTest, ContextThatCannotBeOpenedStartsNothing) {
  // Refusing the open call makes subscribe() throw in the caller instead of returning a
  // subscription.
  services_.ReturnNext("SoftHealth_OpenSubscription", 5);
  try {
    client_->subscribe([](Status) {});
    ADD_FAILURE();
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "Failed to create subscription context");
  }
}

}  // namespace
}  // namespace zsp::rpc
