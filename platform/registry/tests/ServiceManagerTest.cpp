/*
 * Opens and closes service manager and service handles through the Windows-style calls, with a
 * temporary machine prefix held for each test. An installed service exists only for the scope of a
 * ScopedService, so the first test opens it inside the block and expects the same open to fail
 * after it. The second test covers arguments that are refused before a lookup could succeed, with
 * the error code checked for two of them.
 */
#include "registry/ServiceManager.h"

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/TemporaryPrefix.h"

namespace {

class ServiceManagerTest : public ::testing::Test {
 protected:
  machine::TemporaryPrefix prefix_;
};

TEST_F(ServiceManagerTest, KnowsTheServicesInstalledAndNoOthers) {
  const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  ASSERT_NE(manager, nullptr);
  {
    const registry::ScopedService installed(u"zemro! Net Client Service");
    const SC_HANDLE service = OpenServiceW(manager, u"zemro! Net Client Service", SERVICE_QUERY_CONFIG);
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(CloseServiceHandle(service));
    EXPECT_EQ(OpenServiceW(manager, u"zemro! Net Client", SERVICE_QUERY_CONFIG), nullptr);
    EXPECT_EQ(OpenServiceW(manager, u"zemro! Net Client Service\\Parameters", SERVICE_QUERY_CONFIG), nullptr);
  }
  // Clears the code left by the failed opens above, so the check below can only see what this open
  // sets.
  SetLastError(0);
  EXPECT_EQ(OpenServiceW(manager, u"zemro! Net Client Service", SERVICE_QUERY_CONFIG), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);
  EXPECT_EQ(OpenServiceW(manager, u"", SERVICE_QUERY_CONFIG), nullptr);
  EXPECT_TRUE(CloseServiceHandle(manager));
}

TEST_F(ServiceManagerTest, RefusesRemoteManagersAndMissingHandles) {
  EXPECT_EQ(OpenSCManagerW(u"\\\\server", nullptr, SC_MANAGER_CONNECT), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(OpenSCManagerW(nullptr, u"ServicesFailed", SC_MANAGER_CONNECT), nullptr);
  EXPECT_EQ(OpenServiceW(nullptr, u"Dnscache", SERVICE_QUERY_CONFIG), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseServiceHandle(nullptr));
}

}  // namespace
