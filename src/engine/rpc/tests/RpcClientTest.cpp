/*
 * Covers the helpers beneath the RPC clients: making a local binding, turning exceptions of a call
 * into a status, taking over a reply buffer and reporting a refused status. Binding failures are
 * provoked by injecting an error into one runtime step, and the message has to name that step.
 */
#include "engine/rpc/RpcClient.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "engine/rpc/RpcCallFailed.h"
#include "engine/rpc/RpcClientBindingFailed.h"
#include "engine/rpc/ServerControlInterface.h"
#include "engine/rpc/Win32Handle.h"
#include "machine/TemporaryPrefix.h"
#include "rpcrt/FailureInjection.h"

namespace zsp::rpc::client {
namespace {

// Returns the message of a failed attempt. A binding that does get made is freed, and the fixed
// text then makes the comparison fail visibly.
std::string BindingFailure(const WCHAR* protocolSequence) {
  try {
    RPC_BINDING_HANDLE binding = createLocalBinding(protocolSequence);
    RpcBindingFree(&binding);
  } catch (const RpcClientBindingFailed& failure) {
    return failure.what();
  }
  return "no failure";
}

struct StepCase {
  rpcrt::RuntimeStep step;
  std::string expected;
};

class BindingStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(BindingStepTest, FailureNamesTheStep) {
  // RPC_S_OUT_OF_RESOURCES is 1721, the number in the expected messages, so the text must carry
  // the status of the step itself.
  rpcrt::InjectFailure(GetParam().step, RPC_S_OUT_OF_RESOURCES);
  EXPECT_EQ(BindingFailure(u"ncalrpc"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BindingStepTest,
    ::testing::Values(StepCase{rpcrt::RuntimeStep::ComposeStringBinding,
                               "  Failed to create RPC client binding\n   RpcStringBindingCompose failed (1721)\n"},
                      StepCase{rpcrt::RuntimeStep::BindingFromStringBinding,
                               "  Failed to create RPC client binding\n   RpcBindingFromStringBinding failed (1721)\n"},
                      StepCase{rpcrt::RuntimeStep::SetAuthInfo,
                               "  Failed to create RPC client binding\n   RpcBindingSetAuthInfoEx failed (1721)\n"}));

TEST(LocalBindingTest, OtherProtocolSequenceFailsAtCreatingTheBinding) {
  // Composing merely builds a string, so an unsupported protocol sequence comes to light one step
  // later, when the string is turned into a binding.
  EXPECT_EQ(BindingFailure(u"ncacn_ip_tcp"),
            "  Failed to create RPC client binding\n   RpcBindingFromStringBinding failed (1703)\n");
}

TEST(LocalBindingTest, IsMadeWithoutAServerAndItsFirstCallGivesAStatus) {
  machine::TemporaryPrefix prefix;
  const boost::shared_ptr<Win32::Handle::rpc_binding_handle> binding(
      new Win32::Handle::rpc_binding_handle(createLocalBinding(u"ncalrpc")));
  LONG state = 0;
  // Making the binding contacts nobody. The absence of a server shows at the first call, and as a
  // status rather than an exception.
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_State(binding->get(), &state); }), RPC_S_SERVER_UNAVAILABLE);
}

TEST(LocalBindingTest, HandleClosesTheBindingWithItsLastHolder) {
  RPC_BINDING_HANDLE raw = createLocalBinding(u"ncalrpc");
  {
    auto first = boost::shared_ptr<Win32::Handle::rpc_binding_handle>(new Win32::Handle::rpc_binding_handle(raw));
    auto second = first;
    first.reset();
    // Setting options on the raw handle succeeds because the second holder still keeps the binding
    // open. After the block the same handle is refused as invalid.
    EXPECT_EQ(RpcBindingSetAuthInfoExW(raw, nullptr, 0, RPC_C_AUTHN_DEFAULT, nullptr, 0, nullptr), RPC_S_OK);
  }
  EXPECT_EQ(RpcBindingFree(&raw), RPC_S_INVALID_BINDING);
}

TEST(InvokeGuardedTest, AnswersTheResultOrTheRaisedStatus) {
  EXPECT_EQ(invokeGuarded([] { return LONG{1725}; }), 1725);
  // A callable without a result counts as 0 when it returns normally. Of the C++ exceptions,
  // bad_alloc has a status of its own and the runtime_error becomes RPC_S_CALL_FAILED.
  EXPECT_EQ(invokeGuarded([] {}), 0);
  EXPECT_EQ(invokeGuarded([]() -> LONG { RpcRaiseException(RPC_S_CALL_FAILED_DNE); }), RPC_S_CALL_FAILED_DNE);
  EXPECT_EQ(invokeGuarded([] { RpcRaiseException(RPC_S_SERVER_UNAVAILABLE); }), RPC_S_SERVER_UNAVAILABLE);
  EXPECT_EQ(invokeGuarded([] { throw std::bad_alloc(); }), RPC_S_OUT_OF_MEMORY);
  EXPECT_EQ(invokeGuarded([] { throw std::runtime_error("other"); }), RPC_S_CALL_FAILED);
}

TEST(CallHelpersTest, BufferIsTakenByExactLengthAndFreed) {
  auto* bytes = static_cast<unsigned char*>(std::malloc(4));
  std::memcpy(bytes, "a\0bc", 4);
  // Three of the four bytes are taken, with the zero in the middle. The buffer passes to the
  // helper, so the test must not free it.
  EXPECT_EQ(takeRpcBuffer(bytes, 3), std::string("a\0b", 3));
  EXPECT_EQ(takeRpcBuffer(nullptr, 0), "");
}

TEST(CallHelpersTest, RefusedStatusThrowsTheOperationsDetailLine) {
  std::string message;
  try {
    // The caller supplies the text up to the opening parenthesis; the helper adds the number, the
    // closing parenthesis and the line feed.
    throwCallFailed(" SoftHealth_State failed (", 1722);
  } catch (const RpcCallFailed& failure) {
    message = failure.what();
  }
  EXPECT_EQ(message, "  Rpc call failed\n   SoftHealth_State failed (1722)\n");
}

}  // namespace
}  // namespace zsp::rpc::client
