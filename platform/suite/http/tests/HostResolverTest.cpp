#include "HostResolver.h"

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"

namespace suite::http {
namespace {

// Refused for its empty label before any name server is asked: the tests need no network, and a machine
// whose name servers do not answer fails it as fast as any other.
constexpr const char* kUnknownName = "no-such-host..invalid";

TEST(HostResolverTest, FindsAddressesAndFailsAnUnknownName) {
  const InterruptibleWait wait;
  const Resolution numeric = ResolveHost("127.0.0.1", 80, wait);
  ASSERT_EQ(numeric.status, ERROR_SUCCESS);
  EXPECT_EQ(numeric.addresses->ai_family, AF_INET);
  const Resolution named = ResolveHost("localhost", 80, wait);
  EXPECT_EQ(named.status, ERROR_SUCCESS);
  EXPECT_NE(named.addresses, nullptr);
  const Resolution unknown = ResolveHost(kUnknownName, 80, wait);
  EXPECT_EQ(unknown.status, ERROR_INTERNET_NAME_NOT_RESOLVED);
  EXPECT_EQ(unknown.addresses, nullptr);
}

// A lookup cannot be stopped, so an interrupted request does not wait for it: the lookup ends on its own
// thread, into state it shares with nobody any more. An address written as digits needs no lookup.
TEST(HostResolverTest, AnInterruptedWaitDoesNotWaitForTheLookup) {
  InterruptibleWait wait;
  wait.Interrupt();
  EXPECT_EQ(ResolveHost(kUnknownName, 80, wait).status, ERROR_OPERATION_ABORTED);
  EXPECT_EQ(ResolveHost("::1", 80, wait).status, ERROR_SUCCESS);
}

}  // namespace
}  // namespace suite::http
