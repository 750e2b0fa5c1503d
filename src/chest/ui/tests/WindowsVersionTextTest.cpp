/*
 * Checks the Windows version text in two ways. The parameterised test builds a version record from
 * each table row and compares the whole returned text, so spacing and word order count as well as
 * the product name. The last test sets the operating system facts itself and calls the function
 * that takes no record.
 */
#include "chest/ui/WindowsVersionText.h"

#include <string>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"

namespace {

constexpr DWORD kWindows9x = 1;

struct VersionCase {
  const char* name;
  DWORD platform;
  DWORD major;
  DWORD minor;
  DWORD build;
  const char16_t* servicePack;
  BYTE productType;
  WORD suiteMask;
  // Goes to the function beside the record. The rows that set it to false leave productType and
  // suiteMask at 0, and the NT 4.0 row gets its Server name with "lanmannt" as
  // registryProductType.
  bool extended;
  const char16_t* registryProductType;
  // The whole expected text. Without a service pack it still ends in a blank, as in "(Build 19045)
  // ".
  const char16_t* text;
};

class WindowsVersionTextTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(WindowsVersionTextTest, NamesSystemEditionAndBuild) {
  const VersionCase& version = GetParam();
  OSVERSIONINFOEXW record{};
  record.dwPlatformId = version.platform;
  record.dwMajorVersion = version.major;
  record.dwMinorVersion = version.minor;
  record.dwBuildNumber = version.build;
  // Copies at most 127 characters without a terminator. The zeroed record supplies the closing
  // zero in the 128-character field.
  std::u16string(version.servicePack).copy(record.szCSDVersion, 127);
  record.wProductType = version.productType;
  record.wSuiteMask = version.suiteMask;
  EXPECT_EQ(WindowsVersionText(record, version.extended, version.registryProductType), version.text);
}

INSTANTIATE_TEST_SUITE_P(
    Records, WindowsVersionTextTest,
    ::testing::Values(
        VersionCase{"Seven", VER_PLATFORM_WIN32_NT, 6, 1, 7601, u"Service Pack 1", VER_NT_WORKSTATION, 0, true, u"",
                    u"Microsoft Windows 7 Professional (Build 7601) Service Pack 1"},
        VersionCase{"Ten", VER_PLATFORM_WIN32_NT, 10, 0, 19045, u"", VER_NT_WORKSTATION, 0, true, u"",
                    u"Microsoft Windows 10 Professional (Build 19045) "},
        VersionCase{"NtFourFromTheRegistry", VER_PLATFORM_WIN32_NT, 4, 0, 1381, u"Service Pack 6", 0, 0, false,
                    u"lanmannt", u"Microsoft Windows NT Server (Build 1381) version 4.0 Service Pack 6"},
        VersionCase{"XpHome", VER_PLATFORM_WIN32_NT, 5, 1, 2600, u"Service Pack 3", VER_NT_WORKSTATION, 0x200, true,
                    u"", u"Microsoft Windows XP Personal (Build 2600) Service Pack 3"},
        VersionCase{"DataCentre", VER_PLATFORM_WIN32_NT, 5, 2, 3790, u"", VER_NT_SERVER, 0x82, true, u"",
                    u"Microsoft Windows Server 2003 DataCenter Server (Build 3790) "},
        VersionCase{"DomainController", VER_PLATFORM_WIN32_NT, 6, 3, 9600, u"", VER_NT_DOMAIN_CONTROLLER, 0, true, u"",
                    u"Microsoft Windows 8.1 (Build 9600) "},
        VersionCase{"NinetyFiveOsr2", kWindows9x, 4, 0, 950, u" C", 0, 0, false, u"", u"Microsoft Windows 95 OSR2 "},
        VersionCase{"NinetyEightSe", kWindows9x, 4, 10, 2222, u" A", 0, 0, false, u"", u"Microsoft Windows 98 SE "},
        VersionCase{"Win32s", 0, 1, 30, 0, u"", 0, 0, false, u"", u"Microsoft Win32s "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsVersionTextOfThisMachineTest, IsAppendedFromTheExtendedRecord) {
  const machine::TemporaryPrefix prefix;
  const win32::ScopedOsFacts facts(
      {.majorVersion = 6, .minorVersion = 1, .buildNumber = 7601, .servicePack = u"Service Pack 1"});
  // Starts with text already present, so the test fails if the function replaces the string
  // instead of adding to it.
  std::u16string text = u"OS: ";
  EXPECT_TRUE(GetWindowsVersionText(text));
  EXPECT_EQ(text, u"OS: Microsoft Windows 7 Professional (Build 7601) Service Pack 1");
}

}  // namespace
