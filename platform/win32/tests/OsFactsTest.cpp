/*
 * Checks the Windows version and session facts a program is told, first the defaults and then
 * those set for a scope. Each test runs in a temporary prefix, whose registry carries the facts,
 * so a second process started on that prefix gives the same answers. When the registry cannot be
 * written, setting facts throws and the old ones stay.
 */
#include "win32/OsFacts.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ShellWord.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"
#include "win32/Win32.h"

namespace {

// The prefix is a member, so each test starts from the default facts and leaves none behind for
// the next.
class OsFactsTest : public testing::Test {
 protected:
  machine::TemporaryPrefix prefix_;
};

// What a second process of the prefix is told.
std::string ChildFacts(const std::filesystem::path& prefix) {
  // The child lies in the build folder, whose path may hold spaces and apostrophes as a user's folders do.
  const std::string command =
      "ZM_PREFIX=" + testing_support::ShellWord(prefix.string()) + " " + testing_support::ShellWord(ZM_OS_FACTS_CHILD);
  // The shell runs the command, with ZM_PREFIX set for the child alone. The deleter closes the
  // pipe and waits for the child; it is not called when popen failed and the pointer is null.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::array<char, 256> line{};
  // fgets keeps the line's newline, which is why the expected texts end with one.
  return pipe && std::fgets(line.data(), line.size(), pipe.get()) ? std::string(line.data()) : "<no answer>";
}

TEST_F(OsFactsTest, DefaultIsA64BitWindows10WorkstationRunningTheProgramUnderWow64) {
  OSVERSIONINFOEXW version;
  version.dwOSVersionInfoSize = sizeof version;
  ASSERT_TRUE(GetVersionExW(&version));
  EXPECT_EQ(version.dwMajorVersion, 10U);
  EXPECT_EQ(version.dwMinorVersion, 0U);
  EXPECT_EQ(version.dwBuildNumber, 19045U);
  EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(version.wProductType, VER_NT_WORKSTATION);
  // 19045 is 0x4A65, so the value is 0x4A65000A; the minor version in the second byte is 0.
  EXPECT_EQ(GetVersion(), 10U | 19045U << 16) << "major in the low byte, build in the high word";
  // Starts as the opposite of the expected answer, so a call that succeeds without writing would
  // be noticed.
  BOOL wow64 = FALSE;
  ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
  EXPECT_TRUE(wow64);
  EXPECT_EQ(GetSystemMetrics(SM_REMOTESESSION), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CLEANBOOT), 0);
}

TEST_F(OsFactsTest, ScopedFactsAreAnsweredAndPutBack) {
  win32::OsFacts facts;
  facts.majorVersion = 6;
  facts.minorVersion = 1;
  facts.buildNumber = 7601;
  facts.servicePack = u"Service Pack 1";
  facts.productType = VER_NT_SERVER;
  facts.is64BitWindows = false;
  facts.remoteSession = true;
  facts.cleanBoot = 2;
  {
    win32::ScopedOsFacts scoped(facts);
    OSVERSIONINFOEXW version;
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExW(&version));
    EXPECT_EQ(version.dwMajorVersion, 6U);
    EXPECT_EQ(version.dwMinorVersion, 1U);
    EXPECT_EQ(version.dwBuildNumber, 7601U);
    EXPECT_EQ(std::u16string(version.szCSDVersion), u"Service Pack 1");
    // No number was set above, just the text "Service Pack 1".
    EXPECT_EQ(version.wServicePackMajor, 1);
    EXPECT_EQ(version.wProductType, VER_NT_SERVER);
    BOOL wow64 = TRUE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    EXPECT_FALSE(wow64);
    EXPECT_EQ(GetSystemMetrics(SM_REMOTESESSION), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CLEANBOOT), 2);
    // A program may also read the product type straight from the registry, so VER_NT_SERVER has to
    // appear there as "ServerNT" while the scope lasts.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    WCHAR type[16] = {};
    DWORD size = sizeof type;
    EXPECT_EQ(RegQueryValueExW(key, u"ProductType", nullptr, nullptr, reinterpret_cast<LPBYTE>(type), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(type), u"ServerNT");
    RegCloseKey(key);
  }
  // The scope has ended, so the defaults must be back.
  EXPECT_EQ(win32::CurrentOsFacts().majorVersion, 10U);
  EXPECT_TRUE(win32::CurrentOsFacts().is64BitWindows);
  EXPECT_FALSE(win32::CurrentOsFacts().remoteSession);
}

TEST_F(OsFactsTest, FactsSetInOneProcessAreSeenByAChild) {
  // Asked before any change, so the second answer shows that the difference comes from the facts
  // and not from the child.
  EXPECT_EQ(ChildFacts(prefix_.Root()), "10.0.19045 type 1 wow64 1 remote 0 cleanboot 0\n");
  win32::OsFacts facts;
  facts.majorVersion = 6;
  facts.minorVersion = 3;
  facts.buildNumber = 9600;
  facts.remoteSession = true;
  // Must still be alive when the child runs, since its end puts the old facts back. Fields left
  // alone keep their defaults, hence type 1 and wow64 1 in the answer.
  win32::ScopedOsFacts scoped(facts);
  EXPECT_EQ(ChildFacts(prefix_.Root()), "6.3.9600 type 1 wow64 1 remote 1 cleanboot 0\n");
}

TEST_F(OsFactsTest, FactsTheRegistryDoesNotTakeAreAClearErrorAndChangeNothing) {
  // A folder where the machine hive's new copy is written makes every write fail while reads still work.
  const std::filesystem::path blocker = machine::RegistryFolder() / "hklm.reg.new";
  ASSERT_TRUE(std::filesystem::create_directories(blocker));
  win32::OsFacts facts;
  facts.majorVersion = 6;
  facts.minorVersion = 1;
  // The constructor throws, so no destructor runs to restore anything; it must leave the facts as
  // they were by itself.
  EXPECT_THROW(win32::ScopedOsFacts scoped(facts), std::runtime_error);
  // Removed so that the registry can be written again.
  std::filesystem::remove(blocker);
  OSVERSIONINFOEXW version;
  version.dwOSVersionInfoSize = sizeof version;
  ASSERT_TRUE(GetVersionExW(&version));
  EXPECT_EQ(version.dwMajorVersion, 10U);
  EXPECT_EQ(version.dwMinorVersion, 0U);
}

TEST_F(OsFactsTest, GetVersionExRefusesAnUnknownRecordSize) {
  OSVERSIONINFOW version;
  // Matches neither version record, so the call cannot tell how much it may write.
  version.dwOSVersionInfoSize = 12;
  // Cleared first, so the error checked below must come from this call.
  SetLastError(0);
  EXPECT_FALSE(GetVersionExW(&version));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  version.dwOSVersionInfoSize = sizeof version;
  EXPECT_TRUE(GetVersionExW(&version));
  EXPECT_EQ(version.dwMajorVersion, 10U);
  BOOL wow64 = FALSE;
  EXPECT_FALSE(IsWow64Process(GetCurrentProcess(), nullptr));
  EXPECT_FALSE(IsWow64Process(nullptr, &wow64));
}

}  // namespace
