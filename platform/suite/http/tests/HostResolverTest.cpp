#include "HostResolver.h"

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"

namespace suite::http {
namespace {

TEST(HostResolverTest, FindsAddressesAndFailsAnUnknownName) {
  const InterruptibleWait wait;
  const Resolution numeric = ResolveHost("127.0.0.1", 80, wait);
  ASSERT_EQ(numeric.status, ERROR_SUCCESS);
  EXPECT_EQ(numeric.addresses->ai_family, AF_INET);
  const Resolution named = ResolveHost("localhost", 80, wait);
  EXPECT_EQ(named.status, ERROR_SUCCESS);
  EXPECT_NE(named.addresses, nullptr);
  const Resolution unknown = ResolveHost("no-such-host.invalid", 80, wait);
  EXPECT_EQ(unknown.status, ERROR_INTERNET_NAME_NOT_RESOLVED);
  EXPECT_EQ(unknown.addresses, nullptr);
}

// A lookup cannot be stopped, so an interrupted request does not wait for it: the lookup ends on its own
// thread, into state it shares with nobody any more. An address written as digits needs no lookup.
TEST(HostResolverTest, AnInterruptedWaitDoesNotWaitForTheLookup) {
  InterruptibleWait wait;
  wait.Interrupt();
  EXPECT_EQ(ResolveHost("no-such-host.invalid", 80, wait).status, ERROR_OPERATION_ABORTED);
  EXPECT_EQ(ResolveHost("::1", 80, wait).status, ERROR_SUCCESS);
}

}  // namespace
}  // namespace suite::http
