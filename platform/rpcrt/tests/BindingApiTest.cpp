/*
 * Checks the calls that compose, parse, secure and free a binding, without starting a server.
 * Strings go in through Compose or through a table of parse cases, and each result is compared
 * with an exact text or status. The security and free tests begin with a handle made from the
 * shortest accepted string, "ncalrpc:", and work on that handle alone. Handles and composed
 * strings belong to the test, which frees each one it receives.
 */
#include <string>

#include <gtest/gtest.h>

#include "rpcrt/FailureInjection.h"
#include "rpcrt/Rpc.h"

namespace {

// Copies the composed text into a std::u16string before freeing the runtime's buffer, so callers
// have nothing to release. It also checks that the free sets the pointer back to null. A null part
// is left out of the text together with its separator.
std::u16string Compose(const WCHAR* uuid, const WCHAR* protocol, const WCHAR* address, const WCHAR* endpoint,
                       const WCHAR* options) {
  RPC_WSTR text = nullptr;
  EXPECT_EQ(RpcStringBindingComposeW(uuid, protocol, address, endpoint, options, &text), RPC_S_OK);
  std::u16string result = text ? text : u"";
  EXPECT_EQ(RpcStringFreeW(&text), RPC_S_OK);
  EXPECT_EQ(text, nullptr);
  return result;
}

TEST(BindingApiTest, ComposesTheHomeLayout) {
  EXPECT_EQ(Compose(nullptr, u"ncalrpc", nullptr, nullptr, nullptr), u"ncalrpc:");
  EXPECT_EQ(Compose(u"uuid", u"ncalrpc", u"host", u"ep", u"opt"), u"uuid@ncalrpc:host[ep,opt]");
  EXPECT_EQ(Compose(nullptr, u"ncalrpc", nullptr, u"ep", nullptr), u"ncalrpc:[ep]");
}

TEST(BindingApiTest, ComposeRefusesSeparatorsInsideAPart) {
  // Starts as null so that the last check can show a refused compose hands out no string to free.
  RPC_WSTR text = nullptr;
  EXPECT_EQ(RpcStringBindingComposeW(nullptr, u"ncal:rpc", nullptr, nullptr, nullptr, &text),
            RPC_S_INVALID_STRING_BINDING);
  EXPECT_EQ(text, nullptr);
}

struct ParseCase {
  const char16_t* text;
  RPC_STATUS status;
};

class BindingFromStringTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(BindingFromStringTest, AnswersTheHomeStatus) {
  RPC_BINDING_HANDLE binding = nullptr;
  EXPECT_EQ(RpcBindingFromStringBindingW(GetParam().text, &binding), GetParam().status);
  // Handle and status must agree: a refused string leaves the variable null, so there is a handle
  // to free only after RPC_S_OK.
  EXPECT_EQ(binding != nullptr, GetParam().status == RPC_S_OK);
  if (binding) {
    EXPECT_EQ(RpcBindingFree(&binding), RPC_S_OK);
  }
}

// The statuses tell apart a well-formed string with an unsupported protocol, a string that does
// not parse (no colon, no protocol, no closing bracket), and one that parses but whose endpoint
// contains "..".
INSTANTIATE_TEST_SUITE_P(Cases, BindingFromStringTest,
                         ::testing::Values(ParseCase{u"ncalrpc:", RPC_S_OK}, ParseCase{u"x@ncalrpc:[ep,o]", RPC_S_OK},
                                           ParseCase{u"ncacn_ip_tcp:host[80]", RPC_S_PROTSEQ_NOT_SUPPORTED},
                                           ParseCase{u"ncalrpc", RPC_S_INVALID_STRING_BINDING},
                                           ParseCase{u":", RPC_S_INVALID_STRING_BINDING},
                                           ParseCase{u"ncalrpc:[ep", RPC_S_INVALID_STRING_BINDING},
                                           ParseCase{u"ncalrpc:[../x]", RPC_S_INVALID_ENDPOINT_FORMAT},
                                           ParseCase{u"ncalrpc:[..]", RPC_S_INVALID_ENDPOINT_FORMAT}));

TEST(BindingApiTest, SecuritySettingsAreChecked) {
  RPC_BINDING_HANDLE binding = nullptr;
  ASSERT_EQ(RpcBindingFromStringBindingW(u"ncalrpc:", &binding), RPC_S_OK);
  RPC_SECURITY_QOS qos;
  qos.IdentityTracking = RPC_C_QOS_IDENTITY_DYNAMIC;
  qos.ImpersonationType = RPC_C_IMP_LEVEL_IDENTIFY;
  // The accepted combination comes first, so each refusal below can be put down to the value
  // changed there.
  EXPECT_EQ(RpcBindingSetAuthInfoExW(binding, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_AUTHN_DEFAULT, nullptr,
                                     RPC_C_AUTHZ_NONE, &qos),
            RPC_S_OK);
  EXPECT_EQ(RpcBindingSetAuthInfoExW(binding, nullptr, 7, RPC_C_AUTHN_DEFAULT, nullptr, RPC_C_AUTHZ_NONE, &qos),
            RPC_S_UNSUPPORTED_AUTHN_LEVEL);
  EXPECT_EQ(RpcBindingSetAuthInfoExW(binding, nullptr, 0, 99, nullptr, RPC_C_AUTHZ_NONE, &qos),
            RPC_S_UNKNOWN_AUTHN_SERVICE);
  // The authentication service is back at its default here, which leaves the changed Version as
  // the reason for the refusal.
  qos.Version = 2;
  EXPECT_EQ(RpcBindingSetAuthInfoExW(binding, nullptr, 0, RPC_C_AUTHN_DEFAULT, nullptr, RPC_C_AUTHZ_NONE, &qos),
            RPC_S_INVALID_ARG);
  EXPECT_EQ(RpcBindingFree(&binding), RPC_S_OK);
  EXPECT_EQ(binding, nullptr);
}

TEST(BindingApiTest, FreedOrUnknownBindingIsInvalid) {
  RPC_BINDING_HANDLE binding = nullptr;
  ASSERT_EQ(RpcBindingFromStringBindingW(u"ncalrpc:", &binding), RPC_S_OK);
  // RpcBindingFree clears only the variable it is given. The copy keeps the old value, which lets
  // the test present a freed handle again.
  RPC_BINDING_HANDLE copy = binding;
  EXPECT_EQ(RpcBindingFree(&binding), RPC_S_OK);
  EXPECT_EQ(RpcBindingFree(&copy), RPC_S_INVALID_BINDING);
  EXPECT_EQ(RpcBindingSetAuthInfoExW(copy, nullptr, 0, RPC_C_AUTHN_DEFAULT, nullptr, 0, nullptr),
            RPC_S_INVALID_BINDING);
}

TEST(BindingApiTest, InjectedFailureHitsOnceAtItsStep) {
  // The failure is used up by the first call at its step, so the same call succeeds right after it
  // and nothing is left over for later tests.
  rpcrt::InjectFailure(rpcrt::RuntimeStep::BindingFromStringBinding, RPC_S_OUT_OF_RESOURCES);
  RPC_BINDING_HANDLE binding = nullptr;
  EXPECT_EQ(RpcBindingFromStringBindingW(u"ncalrpc:", &binding), RPC_S_OUT_OF_RESOURCES);
  EXPECT_EQ(RpcBindingFromStringBindingW(u"ncalrpc:", &binding), RPC_S_OK);
  EXPECT_EQ(RpcBindingFree(&binding), RPC_S_OK);
}

}  // namespace
