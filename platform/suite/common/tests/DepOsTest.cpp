/*
 * Checks the system queries and thread wrappers of DepOs. The version tests install OsFacts for a
 * scope and read them back through the dep_os calls, so the answers depend on the installed facts
 * and not on the host. The folder and thread tests run without installed facts.
 */
#include "suite/common/DepOs.h"

#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "win32/Waits.h"

namespace {

TEST(DepOsTest, TheSystemNumberFollowsTheVersion) {
  const machine::TemporaryPrefix prefix;
  const struct {
    DWORD major;
    DWORD minor;
    DWORD id;
    BOOL vista;
  } rows[] = {{5, 1, 12, FALSE}, {5, 2, 12, FALSE}, {6, 0, 13, TRUE}, {6, 1, 14, TRUE},
              {6, 2, 15, TRUE},  {6, 3, 16, TRUE},  {10, 0, 17, TRUE}};
  for (const auto& row : rows) {
    win32::OsFacts facts;
    facts.majorVersion = row.major;
    facts.minorVersion = row.minor;
    // Lives for one row only, so the next row's facts are installed after this row's are
    // withdrawn.
    const win32::ScopedOsFacts installed(facts);
    EXPECT_EQ(dep_osGetID(), row.id) << row.major << "." << row.minor;
    EXPECT_EQ(dep_osIsWinVistaOrBetter(), row.vista);
  }
}

TEST(DepOsTest, VersionRecordsOfBothSizesAndTheBitness) {
  const machine::TemporaryPrefix prefix;
  win32::OsFacts facts;
  facts.majorVersion = 6;
  facts.minorVersion = 1;
  facts.servicePack = u"Service Pack 1";
  const win32::ScopedOsFacts installed(facts);
  OSVERSIONINFOW basic{};
  // The caller states the record's size and the call accepts two: 276 bytes is five DWORDs and 128
  // UTF-16 units (20 + 256), and 284 adds the 8 bytes of the extended fields. Another size, such
  // as 100 below, is refused.
  basic.dwOSVersionInfoSize = 276;
  ASSERT_EQ(dep_osGetWinVer(&basic), ERROR_SUCCESS);
  EXPECT_EQ(basic.dwMajorVersion, 6u);
  EXPECT_EQ(basic.dwMinorVersion, 1u);
  OSVERSIONINFOEXW extended{};
  extended.dwOSVersionInfoSize = 284;
  ASSERT_EQ(dep_osGetWinVer(reinterpret_cast<OSVERSIONINFOW*>(&extended)), ERROR_SUCCESS);
  EXPECT_EQ(extended.wServicePackMajor, 1);
  OSVERSIONINFOW wrong{};
  wrong.dwOSVersionInfoSize = 100;
  EXPECT_EQ(dep_osGetWinVer(&wrong), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(dep_osIsWin64());
  EXPECT_TRUE(dep_osIsWow64());

  facts.is64BitWindows = false;
  // Installed over the first facts, which are still in scope. WOW64 exists only on 64-bit Windows,
  // so both answers turn false.
  const win32::ScopedOsFacts thirtyTwoBit(facts);
  EXPECT_FALSE(dep_osIsWin64());
  EXPECT_FALSE(dep_osIsWow64());
}

TEST(DepOsTest, TheSystemFolderEndsInItsSeparatorAndNeedsRoomForItsTerminator) {
  // The path has 20 characters with its final backslash, so 20 units leave no room for the
  // terminator and 21 fit exactly.
  char16_t folder[21] = {};
  EXPECT_EQ(dep_osGetSystemDir(folder, 20), ERROR_INSUFFICIENT_BUFFER);
  ASSERT_EQ(dep_osGetSystemDir(folder, 21), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(folder), u"C:\\Windows\\system32\\");
}

TEST(DepOsTest, ThreadsStartAndAreWaitedFor) {
  // Static because the lambda has to be captureless to convert to a plain function pointer.
  static std::atomic<int> ran{0};
  static int three = 3;
  HANDLE thread =
      dep_osBeginThread([](void* argument) -> DWORD { return ran += *static_cast<int*>(argument); }, &three);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(dep_osWaitForThread(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(ran.load(), 3);
  EXPECT_EQ(dep_osCloseThread(thread), ERROR_SUCCESS);
  EXPECT_EQ(dep_osBeginThread(nullptr, nullptr), nullptr);
}

}  // namespace
