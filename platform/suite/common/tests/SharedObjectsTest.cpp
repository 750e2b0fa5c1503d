#include "suite/common/SharedObjects.h"

#include <string>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/TemporaryPrefix.h"
#include "shell/MachineObjects.h"
#include "win32/Win32.h"

namespace {

constexpr DWORD kSingleInstance = 0x40031;

class SharedObjectsTest : public ::testing::Test {
 protected:
  machine::TemporaryPrefix prefix_;
  shell::MachineObjects objects_;
};

TEST_F(SharedObjectsTest, ASecondCreationFindsTheFirstProcessesEventUntilItDies) {
  testing_support::PeerProcess first(ZM_SHARED_EVENT_PEER, {prefix_.Root().string(), std::to_string(kSingleInstance)});
  ASSERT_EQ(first.ReadLine(), "created 0");

  HANDLE second = secCreateSharedEvent(nullptr, kSingleInstance, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(SetEvent(second));
  EXPECT_EQ(first.ReadLine(), "signalled");
  HANDLE opened = secOpenSharedEvent(EVENT_ALL_ACCESS, kSingleInstance);
  EXPECT_NE(opened, nullptr);
  CloseHandle(opened);
  CloseHandle(second);

  first.Kill();
  HANDLE fresh = secCreateSharedEvent(dep_secGetPublicSecurity(), kSingleInstance, 0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(fresh);
}

TEST_F(SharedObjectsTest, OpeningAMissingEventFails) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(secCreateSharedEvent(nullptr, 0x4002C, 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(secOpenSharedEvent(EVENT_ALL_ACCESS, 0x40058), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(SharedObjectsTest, OneNumberIsOneMutex) {
  HANDLE first = secCreateSharedMutex(dep_secGetPublicSecurity(), FALSE, 0x20010, 1);
  ASSERT_NE(first, nullptr);
  HANDLE second = secCreateSharedMutex(dep_secGetPublicSecurity(), FALSE, 0x20010, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(first);
  CloseHandle(second);
}

}  // namespace
