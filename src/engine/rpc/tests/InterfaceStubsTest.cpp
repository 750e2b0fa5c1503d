/*
 * Calls the client stubs of both RPC interfaces directly, without the client classes, against
 * services hosted in the test's own process. The services are scripted first, the stub is then
 * called through invokeGuarded, which turns a raised RPC exception into a returned status, and the
 * journal or call list shows what arrived. Asynchronous calls take a second step: wait for the
 * event, then complete the call to obtain its status and output values. The last group shares a
 * fixture that opens a subscription context beforehand.
 */
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/rpc/EngineClientInterface.h"
#include "engine/rpc/RpcClient.h"
#include "engine/rpc/ServerControlInterface.h"
#include "enginesim/rpcserver/RpcServices.h"
#include "machine/TemporaryPrefix.h"
#include "rpcrt/Endpoint.h"
#include "rpcrt/testing/TestSupport.h"

namespace zsp::rpc {
namespace {

using client::invokeGuarded;

// A query's [out] pair, freed as the clients free it.
struct Answer {
  // This and the length start at -1, so a stub that leaves them unwritten cannot pass for a
  // successful empty answer.
  LONG status = -1;
  std::unique_ptr<unsigned char, client::delete_rpc_buffer> buffer;
  LONG length = -1;
  // Goes by the length and not by a terminator, so zero bytes inside the value survive. Use it
  // after a successful call: a length still at -1 would convert to a huge size.
  std::string Text() const {
    return std::string(reinterpret_cast<const char*>(buffer.get()), static_cast<size_t>(length));
  }
};

template <class Stub>
Answer Query(Stub&& stub) {
  unsigned char* raw = nullptr;
  Answer answer;
  answer.status = invokeGuarded([&] { return stub(&raw, &answer.length); });
  // Takes ownership right after the call, so the buffer is freed whatever the test then checks. If
  // the stub wrote no pointer, this holds null.
  answer.buffer.reset(raw);
  return answer;
}

class InterfaceStubsTest : public ::testing::Test {
 protected:
  InterfaceStubsTest() : binding_(client::createLocalBinding(u"ncalrpc")) {}
  // The destructor body runs before the members are destroyed, so the binding is freed while the
  // services still exist.
  ~InterfaceStubsTest() override { RpcBindingFree(&binding_); }

  // Declared before the services so that it is in place when they start and is removed after they
  // are gone.
  machine::TemporaryPrefix prefix_;
  enginesim::RpcServices services_;
  RPC_BINDING_HANDLE binding_;
};

// Asynchronous states whose completion sets the test's event.
RPC_ASYNC_STATE SignallingState(rpcrt::testing::TestEvent& event) {
  // The state is returned by value, which is fine until a call uses it. From then on the caller's
  // variable must stay where it is until RpcAsyncCompleteCall.
  RPC_ASYNC_STATE state;
  RpcAsyncInitializeHandle(&state, sizeof state);
  state.NotificationType = RpcNotificationTypeEvent;
  state.u.hEvent = event.Handle();
  return state;
}

TEST_F(InterfaceStubsTest, EveryProcedureTravelsUnderItsOwnNumber) {
  // One event serves the three asynchronous calls in turn. That works because each is waited for
  // before the next is issued.
  rpcrt::testing::TestEvent event;
  services_.SetState(4);
  LONG state = 0;
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_State(binding_, &state); }), 0);
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_Start(binding_); }), 0);
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_Stop(binding_); }), 0);
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_Reinitialize(binding_); }), 0);
  RPC_CLIENT_CONTEXT status = nullptr;
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_OpenSubscription(binding_, &status); }), 0);
  RPC_ASYNC_STATE async = SignallingState(event);
  LONG delivered = -1;
  // Scripted ahead of the call, so the wait finds its answer ready and does not stay pending.
  services_.PushStatus(0, 3);
  EXPECT_EQ(invokeGuarded([&] { SoftHealth_WaitStatus(&async, binding_, status, 10000, &delivered); }), 0);
  EXPECT_TRUE(event.Wait());
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_CloseSubscription(binding_, &status); }), 0);
  services_.SetProperty("Version", "1.0");
  EXPECT_EQ(
      Query([&](unsigned char** b, LONG* l) { return SoftwareHealth_QueryProperty(binding_, "Version", b, l); }).status,
      0);

  RPC_ASYNC_STATE discovery = SignallingState(event);
  services_.PushDiscoveryEnd(0);
  EXPECT_EQ(invokeGuarded([&] { DiscoverProducts(&discovery, binding_, 60000, ""); }), 0);
  EXPECT_TRUE(event.Wait());
  EXPECT_EQ(Query([&](unsigned char** b, LONG* l) { return QueryProductIds(binding_, b, l); }).status, 0);
  services_.SetProductProperty("p1", "STATUS", "READYTOINSTALL");
  services_.SetProductProperties("p1", "STATUS=READYTOINSTALL");
  EXPECT_EQ(
      Query([&](unsigned char** b, LONG* l) { return QueryProductProperty(binding_, "p1", "STATUS", b, l); }).status,
      0);
  EXPECT_EQ(Query([&](unsigned char** b, LONG* l) { return QueryProductProperties(binding_, "p1", b, l); }).status, 0);
  EXPECT_EQ(invokeGuarded([&] { return UpdateProductProperty(binding_, "p1", "USERFIX", "1"); }), 0);
  EXPECT_EQ(invokeGuarded([&] { return SendProductMessage(binding_, "", "Rescan"); }), 0);
  RPC_CLIENT_CONTEXT notifications = nullptr;
  EXPECT_EQ(invokeGuarded([&] { return OpenSubscription(binding_, &notifications); }), 0);
  EXPECT_EQ(invokeGuarded([&] { return CloseSubscription(binding_, &notifications); }), 0);
  // The context opened first has just been closed, and the wait below needs an open one. This is
  // why number 6 appears twice in the expected list, with 7 between.
  EXPECT_EQ(invokeGuarded([&] { return OpenSubscription(binding_, &notifications); }), 0);
  RPC_ASYNC_STATE wait = SignallingState(event);
  unsigned char* text = nullptr;
  LONG length = 0;
  services_.PushNotification(0, "p1 p2");
  EXPECT_EQ(invokeGuarded([&] { WaitNotification(&wait, binding_, notifications, 10000, &text, &length); }), 0);
  EXPECT_TRUE(event.Wait());

  std::vector<std::pair<std::string, UINT>> calls;
  for (const auto& call : services_.Calls()) {
    calls.emplace_back(call.interfaceName, call.number);
  }
  // The pairs follow the order of the calls above, not numeric order: the status wait, number 6,
  // is issued before the close, number 5.
  const std::vector<std::pair<std::string, UINT>> expected{
      {"ServerControl", 0}, {"ServerControl", 1}, {"ServerControl", 2}, {"ServerControl", 3}, {"ServerControl", 4},
      {"ServerControl", 6}, {"ServerControl", 5}, {"ServerControl", 7}, {"EngineClient", 0},  {"EngineClient", 1},
      {"EngineClient", 2},  {"EngineClient", 3},  {"EngineClient", 4},  {"EngineClient", 5},  {"EngineClient", 6},
      {"EngineClient", 7},  {"EngineClient", 6},  {"EngineClient", 8}};
  EXPECT_EQ(calls, expected);

  // The output values of an asynchronous call count as delivered once the call is completed, so
  // the 3 and the text are compared after that.
  LONG reply = -1;
  EXPECT_EQ(RpcAsyncCompleteCall(&async, &reply), RPC_S_OK);
  EXPECT_EQ(delivered, 3);
  EXPECT_EQ(RpcAsyncCompleteCall(&discovery, &reply), RPC_S_OK);
  EXPECT_EQ(RpcAsyncCompleteCall(&wait, &reply), RPC_S_OK);
  // The reply buffer now belongs to the test and is released the way the clients release theirs.
  const std::unique_ptr<unsigned char, client::delete_rpc_buffer> owned(text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text), static_cast<size_t>(length)), "p1 p2");
  // This second subscription was not closed by a call, so its client side is dropped here, before
  // the fixture frees the binding.
  RpcSsDestroyClientContext(&notifications);
}

// A procedure's place in the table is the number it travels under: SoftHealth_WaitStatus at index
// 6 matches the 6 in the call list of the test above. Inserting or reordering entries would
// therefore make clients and services disagree.
TEST_F(InterfaceStubsTest, TablesHoldExactlyTheProceduresInOrder) {
  std::vector<std::string_view> serverControl;
  for (const auto& procedure : ServerControlInterface().procedures) {
    serverControl.push_back(procedure.name);
  }
  EXPECT_EQ(serverControl, (std::vector<std::string_view>{"SoftHealth_State", "SoftHealth_Start", "SoftHealth_Stop",
                                                          "SoftHealth_Reinitialize", "SoftHealth_OpenSubscription",
                                                          "SoftHealth_CloseSubscription", "SoftHealth_WaitStatus",
                                                          "SoftwareHealth_QueryProperty"}));
  std::vector<std::string_view> engineClient;
  for (const auto& procedure : EngineClientInterface().procedures) {
    engineClient.push_back(procedure.name);
  }
  EXPECT_EQ(engineClient,
            (std::vector<std::string_view>{"DiscoverProducts", "QueryProductIds", "QueryProductProperty",
                                           "QueryProductProperties", "UpdateProductProperty", "SendProductMessage",
                                           "OpenSubscription", "CloseSubscription", "WaitNotification"}));
  // Client and server find each other by interface id, so these values are part of the protocol
  // and must not change on one side alone.
  EXPECT_EQ(rpcrt::GuidText(ServerControlInterface().id), "27ecede4-7987-44af-ab7d-eeacd740a084");
  EXPECT_EQ(rpcrt::GuidText(EngineClientInterface().id), "dbe95f8e-2be7-4b70-96f3-369be27fa432");
}

TEST_F(InterfaceStubsTest, ValuesAreTakenByExactLength) {
  // A property without a value and one with an empty value are separate cases: the former must
  // give a null buffer and length 0.
  services_.SetProperty("Empty", std::nullopt);
  services_.SetProperty("Blank", "");
  // The explicit length of 3 keeps the zero byte and the "b"; built from the literal alone, the
  // string would stop after "a".
  services_.SetProductProperty("p", "Bytes", std::string("a\0b", 3));
  const Answer empty =
      Query([&](unsigned char** b, LONG* l) { return SoftwareHealth_QueryProperty(binding_, "Empty", b, l); });
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.buffer, nullptr);
  EXPECT_EQ(empty.length, 0);
  const Answer blank =
      Query([&](unsigned char** b, LONG* l) { return SoftwareHealth_QueryProperty(binding_, "Blank", b, l); });
  EXPECT_EQ(blank.Text(), "");
  const Answer bytes =
      Query([&](unsigned char** b, LONG* l) { return QueryProductProperty(binding_, "p", "Bytes", b, l); });
  EXPECT_EQ(bytes.length, 3);
  EXPECT_EQ(bytes.Text(), std::string("a\0b", 3));
}

TEST_F(InterfaceStubsTest, ScriptedStatusesComeBackPerCall) {
  services_.SetState(4);
  // The scripted result is used up by one call, so the first start gives 1 and the second 0.
  services_.ReturnNext("SoftHealth_Start", 1);
  services_.FaultNext("SoftHealth_Stop", RPC_S_CALL_FAILED);
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_Start(binding_); }), 1);
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_Start(binding_); }), 0);
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_Stop(binding_); }), RPC_S_CALL_FAILED);
  // For the caller a returned status and a raised one look alike after invokeGuarded. The journal
  // tells them apart, with "-> 1" for the former and "faults 1726" for the latter.
  EXPECT_EQ(services_.Journal(), (std::vector<std::string>{"SoftHealth_Start() -> 1", "SoftHealth_Start() -> 0",
                                                           "SoftHealth_Stop() faults 1726"}));
}

TEST_F(InterfaceStubsTest, DroppedConnectionIsAStatusAndTheNextCallWorks) {
  services_.DropNext("SoftHealth_State");
  LONG state = 0;
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_State(binding_, &state); }), RPC_S_CALL_FAILED);
  services_.SetState(4);
  // Uses the same binding handle as the dropped call, so a lost connection must not spoil the
  // binding.
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_State(binding_, &state); }), 0);
  EXPECT_EQ(state, 4);
}

TEST_F(InterfaceStubsTest, HeldReplyArrivesWhenReleased) {
  services_.HoldCalls("SendProductMessage");
  services_.ReturnNext("SendProductMessage", 5);
  LONG status = -1;
  std::thread caller([&] { status = invokeGuarded([&] { return SendProductMessage(binding_, "p1", "Install"); }); });
  // The caller is blocked in its own thread, and releasing before the call is held would prove
  // nothing. The status is read after the join and so needs no lock.
  services_.WaitUntilHeld("SendProductMessage", 1);
  services_.ReleaseHeld("SendProductMessage");
  caller.join();
  EXPECT_EQ(status, 5);
}

// Opens a context and prepares an event-driven async state, so that a derived test starts with
// everything a status wait needs.
class SubscriptionWaitTest : public InterfaceStubsTest {
 protected:
  SubscriptionWaitTest() {
    EXPECT_EQ(invokeGuarded([&] { return SoftHealth_OpenSubscription(binding_, &context_); }), 0);
    RpcAsyncInitializeHandle(&async_, sizeof async_);
    async_.NotificationType = RpcNotificationTypeEvent;
    async_.u.hEvent = event_.Handle();
  }
  ~SubscriptionWaitTest() override { RpcSsDestroyClientContext(&context_); }
  // The stub returns nothing, so 0 means that issuing the call raised no exception. The outcome of
  // the wait comes later, through the event and RpcAsyncCompleteCall.
  LONG Issue() {
    return invokeGuarded([&] { SoftHealth_WaitStatus(&async_, binding_, context_, 10000, &status_); });
  }

  rpcrt::testing::TestEvent event_;
  RPC_CLIENT_CONTEXT context_ = nullptr;
  RPC_ASYNC_STATE async_;
  LONG status_ = 0;
};

TEST_F(SubscriptionWaitTest, PendingWaitDeliversWhenTheServiceHasSomething) {
  ASSERT_EQ(Issue(), 0);
  // Without this the push could come first, and the test would no longer cover a wait that was
  // already pending.
  services_.WaitUntilPending("SoftHealth_WaitStatus", 1);
  services_.PushStatus(1725);
  EXPECT_TRUE(event_.Wait());
  LONG reply = 0;
  EXPECT_EQ(RpcAsyncCompleteCall(&async_, &reply), RPC_S_OK);
  EXPECT_EQ(reply, 1725);
  // The same state may carry a new call because the previous one has been completed. The context
  // is still usable too: the 1725 ended that one wait, not the subscription.
  ASSERT_EQ(Issue(), 0);
  services_.PushStatus(0, 2);
  EXPECT_TRUE(event_.Wait());
  EXPECT_EQ(RpcAsyncCompleteCall(&async_, &reply), RPC_S_OK);
  EXPECT_EQ(reply, 0);
  EXPECT_EQ(status_, 2);
}

TEST_F(SubscriptionWaitTest, CancelledWaitReturnsAtOnceAndTheServiceSeesIt) {
  ASSERT_EQ(Issue(), 0);
  services_.WaitUntilPending("SoftHealth_WaitStatus", 1);
  // TRUE asks for an abortive cancel, which completes the client's side without waiting for the
  // service. The service's view is therefore awaited separately, through its journal.
  EXPECT_EQ(RpcAsyncCancelCall(&async_, TRUE), RPC_S_OK);
  EXPECT_TRUE(event_.Wait());
  services_.WaitForJournal("SoftHealth_WaitStatus cancelled");
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_CloseSubscription(binding_, &context_); }), 0);
  EXPECT_EQ(context_, nullptr);
  EXPECT_EQ(services_.OpenContexts(), 0u);
  const auto journal = services_.Journal();
  // An explicit close must free the context in the service. A run-down entry would mean that it
  // was cleaned up as abandoned.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "SoftHealth_OpenSubscription context run down"), 0);
}

TEST_F(SubscriptionWaitTest, WaitWithoutAContextIsRefusedBeforeSending) {
  // Destroying the context sets it to null. The stub rejects that by raising an exception, which
  // Issue returns as a status.
  RpcSsDestroyClientContext(&context_);
  EXPECT_EQ(Issue(), RPC_X_SS_IN_NULL_CONTEXT);
}

}  // namespace
}  // namespace zsp::rpc
