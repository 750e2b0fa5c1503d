// Arrays, wide strings and 64-bit answers on the wire, and what a procedure learns about its caller.

#include <cstdlib>
#include <memory>
#include <mutex>

#include <unistd.h>

#include <gtest/gtest.h>

#include "TestInterface.h"
#include "machine/TemporaryPrefix.h"
#include "rpcrt/Endpoint.h"
#include "rpcrt/ServerBinding.h"

namespace rpcrt::testing {
namespace {

// Runs a client and a server in one process and checks what crosses between them. A test calls
// through CallerStub over a local binding. The Arrays handler stores its inputs for the test to
// fetch with Last(), and the Caller handler sends back what it could find out about its client.
// The service user and the caller's transport are set outside the server object, so the fixture
// sets them before and after each test. The procedure numbers here must keep the order of both the
// interface's procedures and the server's handlers.
enum CallerProcedure : UINT { kArrays, kCaller };

// A parameter's place in its list is the index the handlers use: InBytes(0) reads the first of
// Arrays, SetOutHyper(5) fills the last. InOutLong is one parameter, so index 4 is both read and
// written.
const InterfaceFormat& CallerInterface() {
  static const InterfaceFormat format{
      {0x5eed0002, 0x0002, 0x0003, {4, 5, 6, 7, 8, 9, 10, 12}},
      1,
      0,
      {{"Arrays",
        false,
        {Param::InBytes, Param::InWideString, Param::InPairs, Param::InLongs, Param::InOutLong, Param::OutHyper}},
       {"Caller", false, {Param::OutLong, Param::OutLong, Param::OutLong}}}};
  return format;
}

const StubDescriptor& CallerStub() {
  static const StubDescriptor stub{&CallerInterface(), std::malloc, std::free};
  return stub;
}

// The fields stand in the order of the Arrays inputs, because the handler fills them by position.
struct Received {
  std::string bytes;
  std::u16string text;
  WideStringPairs pairs;
  Longs longs;
  LONG inOut = 0;
};

class CallerServer {
 public:
  CallerServer()
      : server_(CallerInterface(), {[this](const std::shared_ptr<ServerCall>& call) { Arrays(*call); },
                                    [](const std::shared_ptr<ServerCall>& call) { Caller(*call); }}) {}

  // Returns a copy made under the lock, so the test can compare it without holding up or racing
  // the handler.
  Received Last() {
    std::lock_guard lock(mutex_);
    return last_;
  }

 private:
  void Arrays(ServerCall& call) {
    {
      std::lock_guard lock(mutex_);
      last_ = {call.InBytes(0), call.InWideString(1), call.InPairs(2), call.InLongs(3), call.InLong(4)};
    }
    call.SetOutLong(4, call.InLong(4) + 1);
    // The low 32 bits of this value (-5497558138880) are all zero, so an answer cut to 32 bits
    // would arrive as 0 and fail the test.
    call.SetOutHyper(5, LONGLONG{-5} << 40);
    call.Complete(0);
  }

  static void Caller(ServerCall& call) {
    unsigned int transport = 0;
    ULONG process = 0;
    // The process id is asked for only if the transport was found. If either question fails, the
    // first output is -1, which the tests' comparison with a transport type then catches.
    const bool asked = I_RpcBindingInqTransportType(call.Binding(), &transport) == RPC_S_OK &&
                       I_RpcBindingInqLocalClientPID(nullptr, &process) == RPC_S_OK;
    call.SetOutLong(0, asked ? static_cast<LONG>(transport) : -1);
    call.SetOutLong(1, static_cast<LONG>(process));
    // The status goes out as an output, so a refused impersonation still gives the client a normal
    // reply to inspect.
    call.SetOutLong(2, RpcImpersonateClient(nullptr));
    // Reverting also happens after a refused impersonation. Its status becomes the call's result,
    // which AskCaller expects to be 0 in both cases.
    call.Complete(RpcRevertToSelf());
  }

  std::mutex mutex_;
  Received last_;
  // Declared last so that it is destroyed first, while the mutex and the record its handler uses
  // still exist.
  Server server_;
};

class ServerCallerTest : public ::testing::Test {
 protected:
  ServerCallerTest() {
    EXPECT_EQ(RpcBindingFromStringBindingW(u"ncalrpc:", &binding_), RPC_S_OK);
    SetServiceUser(getuid());
  }
  // Sets both values whatever the test left in them, so that a changed user or transport does not
  // reach the next test.
  ~ServerCallerTest() override {
    RpcBindingFree(&binding_);
    SetServiceUser(0);
    InjectCallerTransport(TRANSPORT_TYPE_LPC);
  }

  struct CallerSeen {
    LONG transport = 0;
    LONG process = 0;
    LONG impersonation = 0;
  };
  CallerSeen AskCaller() {
    CallerSeen seen;
    EXPECT_EQ(ClientCall(CallerStub(), kCaller, binding_, {&seen.transport, &seen.process, &seen.impersonation}), 0);
    return seen;
  }

  // Being a fixture member, it exists before the server a test body creates and outlasts it.
  machine::TemporaryPrefix prefix_;
  RPC_BINDING_HANDLE binding_ = nullptr;
};

TEST_F(ServerCallerTest, ArraysAndWideTextsArriveWholeAndAnswersComeBack) {
  CallerServer server;
  const unsigned char bytes[] = {0, 1, 0xFF, 0};
  // Null and empty must stay distinct: a null half arrives as nullopt, an empty one as an empty
  // string.
  const WideStringPairArgument pairs[] = {{u"name", u"\u00e9t\u00e9"}, {nullptr, u""}, {u"x", nullptr}};
  // The second value arrives as -1, since the server reads the same 32 bits as a signed LONG.
  const DWORD longs[] = {7, 0xFFFFFFFF};
  LONG inOut = 41;
  LONGLONG hyper = 0;
  EXPECT_EQ(ClientCall(CallerStub(), kArrays, binding_,
                       {ByteArray{bytes, 4}, u"wide \u4e2d", PairArray{pairs, 3}, LongArray{longs, 2}, &inOut, &hyper}),
            0);
  const Received received = server.Last();
  // The explicit length matters: without it the string would end at its leading zero and be empty.
  EXPECT_EQ(received.bytes, std::string("\0\1\xFF\0", 4));
  EXPECT_EQ(received.text, u"wide \u4e2d");
  const WideStringPairs expectedPairs{{u"name", u"\u00e9t\u00e9"}, {std::nullopt, u""}, {u"x", std::nullopt}};
  EXPECT_EQ(received.pairs, expectedPairs);
  EXPECT_EQ(received.longs, (Longs{7, -1}));
  EXPECT_EQ(received.inOut, 41);
  EXPECT_EQ(inOut, 42);
  EXPECT_EQ(hyper, LONGLONG{-5} << 40);
}

TEST_F(ServerCallerTest, MissingItemsOfAnArrayAreRefusedBeforeSending) {
  CallerServer server;
  LONG inOut = 0;
  LONGLONG hyper = 0;
  // Only the byte array claims items (2) behind a null pointer; the other two are null with a
  // count of 0.
  EXPECT_EQ(StatusOf([&] {
              ClientCall(CallerStub(), kArrays, binding_,
                         {ByteArray{nullptr, 2}, u"", PairArray{nullptr, 0}, LongArray{nullptr, 0}, &inOut, &hyper});
            }),
            RPC_X_NULL_REF_POINTER);
}

TEST_F(ServerCallerTest, TheCallerIsTheLocalProcessAndMayBeImpersonatedOnlyAsTheServiceUser) {
  CallerServer server;
  CallerSeen seen = AskCaller();
  EXPECT_EQ(seen.transport, static_cast<LONG>(TRANSPORT_TYPE_LPC));
  EXPECT_EQ(seen.process, getpid());
  EXPECT_EQ(seen.impersonation, RPC_S_OK);

  SetServiceUser(getuid() + 1);
  EXPECT_EQ(AskCaller().impersonation, RPC_S_ACCESS_DENIED);
  SetServiceUser(getuid());

  // The service user matches again here, so the refusal below can come only from the transport.
  InjectCallerTransport(TRANSPORT_TYPE_CN);
  seen = AskCaller();
  EXPECT_EQ(seen.transport, static_cast<LONG>(TRANSPORT_TYPE_CN));
  EXPECT_EQ(seen.impersonation, RPC_S_ACCESS_DENIED);
}

// No server or call exists here, and the two kinds of function differ: the binding questions
// report an invalid binding, the impersonation pair reports that no call is active.
TEST(ServerBindingTest, OutsideAProcedureThereIsNoCaller) {
  unsigned int transport = 0;
  ULONG process = 0;
  EXPECT_EQ(I_RpcBindingInqTransportType(nullptr, &transport), RPC_S_INVALID_BINDING);
  EXPECT_EQ(I_RpcBindingInqLocalClientPID(nullptr, &process), RPC_S_INVALID_BINDING);
  EXPECT_EQ(RpcImpersonateClient(nullptr), RPC_S_NO_CALL_ACTIVE);
  EXPECT_EQ(RpcRevertToSelf(), RPC_S_NO_CALL_ACTIVE);
}

}  // namespace
}  // namespace rpcrt::testing
