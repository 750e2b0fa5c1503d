/*
 * Exercises the product client through its public interface against RPC services hosted in the
 * same process. The services are scripted with answers, faults and ends of calls, and their
 * journal shows which calls were really sent. The tests cover queries and updates, refused and
 * invalid calls, and then the two long-running operations, subscription and discovery, whose
 * handlers run while the returned object is held. Both issue their call again after status 1725.
 */
#include "engine/rpc/RpuClient.h"

#include <algorithm>

#include <boost/function/function_base.hpp>
#include <gtest/gtest.h>

#include "Recording.h"
#include "engine/rpc/RpcCallFailed.h"
#include "enginesim/rpcserver/RpcServices.h"
#include "machine/TemporaryPrefix.h"

namespace zsp::rpc {
namespace {

using Words = std::vector<std::string>;

// Catches RpcCallFailed alone, so an exception of another type escapes and fails the test instead
// of being mistaken for a refusal.
std::string CallFailure(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RpcCallFailed& failure) {
    return failure.what();
  }
  return "no failure";
}

IEngineClient::WordsHandler RecordInto(testing::Recording<Words>& recording) {
  return [&recording](IEngineClient::WordIterator first, IEngineClient::WordIterator last) {
    recording.add(Words(first, last));
  };
}

class RpuClientTest : public ::testing::Test {
 protected:
  // The order gives the services their prefix first and the client its services; destruction runs
  // the other way round.
  machine::TemporaryPrefix prefix_;
  enginesim::RpcServices services_;
  boost::shared_ptr<IEngineClient> client_ = CreateEngineClient();
};

TEST_F(RpuClientTest, ProductIdsAreTheWordsOfTheAnswer) {
  testing::Recording<Words> ids;
  services_.SetProductIds("p1 p2  p3\n");
  client_->queryProductIds(RecordInto(ids));
  services_.SetProductIds("");
  client_->queryProductIds(RecordInto(ids));
  // The double space and the line feed produce no empty words. An empty answer still calls the
  // handler, with an empty range, hence the second entry.
  EXPECT_EQ(ids.values(), (std::vector<Words>{{"p1", "p2", "p3"}, {}}));
}

TEST_F(RpuClientTest, ProductIdsWithoutAHandlerFailOnceTheAnswerIsIn) {
  // An empty handler is not checked beforehand: the call goes out and succeeds, as the journal
  // shows, and the exception comes from invoking the empty function.
  EXPECT_THROW(client_->queryProductIds({}), boost::bad_function_call);
  EXPECT_EQ(services_.Journal(), std::vector<std::string>{"QueryProductIds() -> 0"});
}

struct RefusedCase {
  const char* procedure;
  std::function<void(IEngineClient&)> operation;
  const char* detail;
};

// Joins the common fixture with the parameter interface, so a TEST_P can use the services and
// client of the plain tests.
class RpuClientRefusedTest : public RpuClientTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RpuClientRefusedTest, RefusedCallNamesTheProcedureAndStatus) {
  services_.ReturnNext(GetParam().procedure, 7);
  // Two spaces of indentation come before the detail, which brings a leading space of its own.
  EXPECT_EQ(CallFailure([&] { GetParam().operation(*client_); }),
            std::string("  Rpc call failed\n  ") + GetParam().detail);
}

// The details are compared letter by letter: the one for QueryProductProperties begins in lower
// case, unlike the other four.
INSTANTIATE_TEST_SUITE_P(
    Operations, RpuClientRefusedTest,
    ::testing::Values(RefusedCase{"QueryProductIds", [](IEngineClient& c) { c.queryProductIds([](auto, auto) {}); },
                                  " QueryProductIds failed (7)\n"},
                      RefusedCase{"QueryProductProperty",
                                  [](IEngineClient& c) { c.queryProductProperty("p1", "STATUS"); },
                                  " QueryProductProperty failed (7)\n"},
                      RefusedCase{"QueryProductProperties", [](IEngineClient& c) { c.queryProductProperties("p1"); },
                                  " queryProductProperties failed (7)\n"},
                      RefusedCase{"UpdateProductProperty",
                                  [](IEngineClient& c) { c.updateProductProperty("p1", "USERFIX", "1"); },
                                  " UpdateProductProperty failed (7)\n"},
                      RefusedCase{"SendProductMessage", [](IEngineClient& c) { c.sendProductMessage("p1", "Install"); },
                                  " SendProductMessage failed (7)\n"}),
    [](const auto& info) { return std::string(info.param.procedure); });

struct InvalidCase {
  const char* name;
  std::function<void(IEngineClient&)> operation;
  const char* detail;
};

class RpuClientInvalidParameterTest : public RpuClientTest, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(RpuClientInvalidParameterTest, IsRefusedBeforeAnyCall) {
  EXPECT_EQ(CallFailure([&] { GetParam().operation(*client_); }),
            std::string("  Rpc call failed\n  ") + GetParam().detail);
  // The empty journal proves that the arguments were checked before anything was sent.
  EXPECT_TRUE(services_.Journal().empty());
}

// A null string reads "(null)", and a handler reads 1 when set and 0 when empty. The message case
// is refused for its missing text, since a null product id on its own is accepted.
INSTANTIATE_TEST_SUITE_P(
    Operations, RpuClientInvalidParameterTest,
    ::testing::Values(
        InvalidCase{"PropertyWithoutName", [](IEngineClient& c) { c.queryProductProperty("p1", nullptr); },
                    " invalid parameter in queryProductProperty ( productId=p1 propName=(null))\n"},
        InvalidCase{"PropertyWithoutProduct", [](IEngineClient& c) { c.queryProductProperty(nullptr, "STATUS"); },
                    " invalid parameter in queryProductProperty ( productId=(null) propName=STATUS)\n"},
        InvalidCase{"PropertiesWithoutProduct", [](IEngineClient& c) { c.queryProductProperties(nullptr); },
                    " invalid parameter in queryProductProperties ( productId=(null))\n"},
        InvalidCase{"UpdateWithoutValue", [](IEngineClient& c) { c.updateProductProperty("p1", "USERFIX", nullptr); },
                    " invalid parameter in updateProductProperty ( productId=p1 propName=USERFIX propValue=(null))\n"},
        InvalidCase{"MessageWithoutText", [](IEngineClient& c) { c.sendProductMessage(nullptr, nullptr); },
                    " invalid parameter in sendProductMessage( productId=(null) message=(null))\n"},
        InvalidCase{"SubscriptionWithoutFailHandler", [](IEngineClient& c) { c.subscribe([](auto, auto) {}, {}); },
                    " invalid parameter in subscribe ( handler=1 fail_handler=0)\n"},
        InvalidCase{"SubscriptionWithoutHandler", [](IEngineClient& c) { c.subscribe({}, [] {}); },
                    " invalid parameter in subscribe ( handler=0 fail_handler=1)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RpuClientTest, PropertiesTravelWhole) {
  // The explicit length puts a zero byte inside the value, which would be cut to "a" if either
  // direction treated it as a C string.
  services_.SetProductProperty("p1", "USERFIXARGS", std::string("a\0b", 3));
  services_.SetProductProperties("p1", "STATUS=READYTOINSTALL\nUSERFIX=fix.exe");
  EXPECT_EQ(client_->queryProductProperty("p1", "USERFIXARGS"), std::string("a\0b", 3));
  EXPECT_EQ(client_->queryProductProperties("p1"), "STATUS=READYTOINSTALL\nUSERFIX=fix.exe");
  client_->updateProductProperty("p1", "USERFIX", "other.exe");
  EXPECT_EQ(client_->queryProductProperty("p1", "USERFIX"), "other.exe");
}

TEST_F(RpuClientTest, MessageWithoutProductGoesToTheEmptyId) {
  // A null product id is sent as an empty string, so nothing stands before the comma in the
  // journal.
  client_->sendProductMessage(nullptr, "Rescan");
  client_->sendProductMessage("p1", "Install");
  EXPECT_EQ(services_.Journal(),
            (std::vector<std::string>{"SendProductMessage(, Rescan) -> 0", "SendProductMessage(p1, Install) -> 0"}));
}

TEST_F(RpuClientTest, NotificationsDeliverTheirWordsInOrder) {
  testing::Recording<Words> notifications;
  const auto subscription = client_->subscribe(RecordInto(notifications), [] { ADD_FAILURE(); });
  services_.PushNotification(0, "p1 p2  p3");
  services_.PushNotification(1725);
  services_.PushNotification(0, "");
  services_.PushNotification(0, "\tp4\n");
  notifications.waitForSize(3);
  // A wait pending again means that the four pushes have been used up, so a surplus delivery would
  // already be in the recording.
  services_.WaitUntilPending("WaitNotification", 1);
  EXPECT_EQ(notifications.values(), (std::vector<Words>{{"p1", "p2", "p3"}, {}, {"p4"}}));
}

TEST_F(RpuClientTest, FaultWithStatusZeroFailsTheSubscriptionOnceAndDeliversNothing) {
  testing::Recording<std::string> events;
  // By its number a fault with status 0 looks like success, yet it must end the subscription. The
  // second fault is there to be left over: one WaitNotification line in the journal shows that no
  // further wait was issued.
  services_.FaultNext("WaitNotification", 0);
  services_.FaultNext("WaitNotification", 0);
  const auto subscription =
      client_->subscribe([&events](auto, auto) { events.add("delivered"); }, [&events] { events.add("failed"); });
  events.waitForSize(1);
  EXPECT_EQ(events.values(), std::vector<std::string>{"failed"});
  const auto journal = services_.Journal();
  EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                          [](const std::string& line) { return line.starts_with("WaitNotification"); }),
            1);
}

TEST_F(RpuClientTest, ReleasingAPendingSubscriptionCallsNoFailHandler) {
  auto subscription = client_->subscribe([](auto, auto) {}, [] { ADD_FAILURE(); });
  // The release has to meet a call in flight; the journal then shows the wait cancelled and the
  // subscription closed properly.
  services_.WaitUntilPending("WaitNotification", 1);
  subscription.reset();
  services_.WaitForJournal("WaitNotification cancelled");
  services_.WaitForJournal("CloseSubscription() -> 0");
}

struct DiscoveryCase {
  const char* name;
  LONG result;
};

class RpuClientDiscoveryTest : public RpuClientTest, public ::testing::WithParamInterface<DiscoveryCase> {};

TEST_P(RpuClientDiscoveryTest, HandlerRunsOnceWhenTheCallEnds) {
  testing::Recording<int> ends;
  // The first call ends with 1725 and is repeated without running the handler. The second ends
  // with the case's result, and both 0 and 1726 finish the discovery, which makes two journal
  // lines but one run of the handler.
  services_.PushDiscoveryEnd(1725);
  services_.PushDiscoveryEnd(GetParam().result);
  auto discovery = client_->discoverProducts([&] { ends.add(1); }, nullptr);
  ends.waitForSize(1);
  discovery.reset();
  EXPECT_EQ(ends.values().size(), 1u);
  EXPECT_EQ(services_.Journal(),
            (std::vector<std::string>{"DiscoverProducts(60000, ) -> 1725",
                                      "DiscoverProducts(60000, ) -> " + std::to_string(GetParam().result)}));
}

INSTANTIATE_TEST_SUITE_P(Results, RpuClientDiscoveryTest,
                         ::testing::Values(DiscoveryCase{"Succeeded", 0}, DiscoveryCase{"Failed", 1726}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RpuClientTest, DiscoveryKeepsItsOwnCopyOfTheText) {
  auto text = std::make_unique<std::string>("full");
  auto discovery = client_->discoverProducts([] {}, text->c_str());
  services_.WaitUntilPending("DiscoverProducts", 1);
  // The caller's string is gone while the first call is pending. The call repeated after 1725 must
  // still send "full", which it can do just from a copy of its own.
  text.reset();
  services_.PushDiscoveryEnd(1725);
  services_.PushDiscoveryEnd(0);
  services_.WaitForJournal("DiscoverProducts(60000, full) -> 0");
}

TEST_F(RpuClientTest, StoppedDiscoveryCallsNoHandler) {
  auto discovery = client_->discoverProducts([] { ADD_FAILURE(); }, "");
  services_.WaitUntilPending("DiscoverProducts", 1);
  // Released before any end was scripted, so the pending call is cancelled and the handler, which
  // would fail the test, must stay silent.
  discovery.reset();
  services_.WaitForJournal("DiscoverProducts cancelled");
}

}  // namespace
}  // namespace zsp::rpc
