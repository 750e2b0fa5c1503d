/*
 * Exercises the client's asynchronous calls against a server that holds each kWait call until the
 * test settles it. The fixture shares one binding, state, event and context; OpenContext comes
 * before IssueWait where a server is used, because the wait passes that context. Tests then wait
 * until the server has the call pending before they complete, fail or drop it, since the request
 * travels on its own and may not have arrived yet.
 */
#include <gtest/gtest.h>

#include "TestInterface.h"
#include "machine/TemporaryPrefix.h"
#include "rpcrt/Rpc.h"
#include "rpcrt/testing/TestSupport.h"

namespace rpcrt::testing {
namespace {

class AsyncCallTest : public ::testing::Test {
 protected:
  AsyncCallTest() {
    EXPECT_EQ(RpcBindingFromStringBindingW(u"ncalrpc:", &binding_), RPC_S_OK);
    EXPECT_EQ(RpcAsyncInitializeHandle(&state_, sizeof state_), RPC_S_OK);
    state_.NotificationType = RpcNotificationTypeEvent;
    state_.u.hEvent = event_.Handle();
  }
  ~AsyncCallTest() override {
    // A test's server is local to its body and already gone here, so this cleanup has to work
    // without one.
    RpcSsDestroyClientContext(&context_);
    RpcBindingFree(&binding_);
  }

  void OpenContext() { ASSERT_EQ(ClientCall(TestStub(), kOpen, binding_, {&context_}), 0); }
  void IssueWait() { AsyncClientCall(TestStub(), kWait, &state_, binding_, {context_, LONG{10000}, &value_}); }

  machine::TemporaryPrefix prefix_;
  TestEvent event_;
  RPC_BINDING_HANDLE binding_ = nullptr;
  RPC_ASYNC_STATE state_;
  RPC_CLIENT_CONTEXT context_ = nullptr;
  // No test has the server send -1, so this value shows that an output was left unwritten.
  LONG value_ = -1;
};

TEST_F(AsyncCallTest, CompletionSetsTheEventAndFillsTheOutputs) {
  TestServer server;
  OpenContext();
  IssueWait();
  server.WaitForPendingWaits(1);
  EXPECT_EQ(RpcAsyncGetCallStatus(&state_), RPC_S_ASYNC_CALL_PENDING);
  LONG reply = -1;
  // Asking too early does not use the call up: the same state completes normally further down.
  EXPECT_EQ(RpcAsyncCompleteCall(&state_, &reply), RPC_S_ASYNC_CALL_PENDING);
  server.CompleteOldestWait(0, 3);
  EXPECT_TRUE(event_.Wait());
  EXPECT_EQ(RpcAsyncGetCallStatus(&state_), RPC_S_OK);
  EXPECT_EQ(RpcAsyncCompleteCall(&state_, &reply), RPC_S_OK);
  EXPECT_EQ(reply, 0);
  EXPECT_EQ(value_, 3);
}

TEST_F(AsyncCallTest, OneStateServesOneCallAfterAnother) {
  TestServer server;
  OpenContext();
  for (LONG round = 0; round < 3; ++round) {
    IssueWait();
    server.WaitForPendingWaits(1);
    server.CompleteOldestWait(1725, round);
    // The event resets itself when a wait succeeds, so each round waits for its own completion.
    EXPECT_TRUE(event_.Wait());
    LONG reply = 0;
    EXPECT_EQ(RpcAsyncCompleteCall(&state_, &reply), RPC_S_OK);
    // The procedure's result arrives in reply, separate from the call's status, which is RPC_S_OK
    // even when the result is not zero.
    EXPECT_EQ(reply, 1725);
  }
}

TEST_F(AsyncCallTest, StateWithACallOutstandingCannotIssueAnother) {
  TestServer server;
  OpenContext();
  IssueWait();
  EXPECT_EQ(StatusOf([&] { IssueWait(); }), RPC_S_INVALID_ASYNC_HANDLE);
  // The refused second call leaves the first outstanding, so there is still one to cancel.
  EXPECT_EQ(RpcAsyncCancelCall(&state_, TRUE), RPC_S_OK);
}

TEST_F(AsyncCallTest, CancelWhilePendingReturnsSignalsAndTheServerSeesIt) {
  TestServer server;
  OpenContext();
  IssueWait();
  server.WaitForPendingWaits(1);
  EXPECT_EQ(RpcAsyncCancelCall(&state_, TRUE), RPC_S_OK);
  // The cancellation itself sets the event; the server never completes this wait.
  EXPECT_TRUE(event_.Wait());
  server.WaitForAbandoned(1);
  LONG reply = -1;
  EXPECT_EQ(RpcAsyncCompleteCall(&state_, &reply), RPC_S_CALL_CANCELLED);
  EXPECT_EQ(reply, -1);
  // The cancelled call took its own connection down; the binding and its context go on.
  LONG found = 0;
  EXPECT_EQ(ClientCall(TestStub(), kUse, binding_, {context_, &found}), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(server.Rundowns(), 0);
}

TEST_F(AsyncCallTest, DroppedConnectionCompletesWithCallFailed) {
  TestServer server;
  OpenContext();
  IssueWait();
  server.WaitForPendingWaits(1);
  server.DropOldestWait();
  EXPECT_TRUE(event_.Wait());
  LONG reply = -1;
  EXPECT_EQ(RpcAsyncCompleteCall(&state_, &reply), RPC_S_CALL_FAILED);
}

TEST_F(AsyncCallTest, FaultWithStatusZeroIsAProtocolErrorAndWritesNoOutput) {
  TestServer server;
  OpenContext();
  IssueWait();
  server.WaitForPendingWaits(1);
  server.FailOldestWait(RPC_S_OK);
  EXPECT_TRUE(event_.Wait());
  LONG reply = -1;
  // A fault carries no outputs, so passing its zero status on would report success with reply and
  // value_ never filled.
  EXPECT_EQ(RpcAsyncCompleteCall(&state_, &reply), RPC_X_BAD_STUB_DATA);
  EXPECT_EQ(reply, -1);
  EXPECT_EQ(value_, -1);
}

TEST_F(AsyncCallTest, IssueWithoutAServerRaisesServerUnavailable) {
  {
    TestServer server;
    OpenContext();
  }
  EXPECT_EQ(StatusOf([&] { IssueWait(); }), RPC_S_SERVER_UNAVAILABLE);
  // A call that failed to start leaves the state without a call, so there is nothing to query or
  // complete.
  EXPECT_EQ(RpcAsyncGetCallStatus(&state_), RPC_S_INVALID_ASYNC_HANDLE);
  RpcSsDestroyClientContext(&context_);
  EXPECT_EQ(context_, nullptr);
}

TEST_F(AsyncCallTest, UninitialisedStateIsRefused) {
  RPC_ASYNC_STATE blank;
  // One byte too small is refused, so blank stays uninitialised for the checks below.
  EXPECT_EQ(RpcAsyncInitializeHandle(&blank, sizeof blank - 1), RPC_S_INVALID_ARG);
  // There is no server and context_ is null, yet the answer is about the state, so the state is
  // checked before either.
  EXPECT_EQ(StatusOf([&] {
              AsyncClientCall(TestStub(), kWait, &blank, binding_, {context_, LONG{1}, &value_});
            }),
            RPC_S_INVALID_ASYNC_HANDLE);
  EXPECT_EQ(RpcAsyncCompleteCall(&blank, nullptr), RPC_S_INVALID_ASYNC_HANDLE);
  EXPECT_EQ(RpcAsyncCancelCall(&blank, TRUE), RPC_S_INVALID_ASYNC_HANDLE);
}

}  // namespace
}  // namespace rpcrt::testing
