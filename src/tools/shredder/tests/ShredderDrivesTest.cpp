// Which drives of a paths list are solid-state and trimmed, on a drive table of fixed and removable drives whose
// disk queries and benchmark figures the test sets, and the Windows TRIM switch in the registry.

#include "tools/shredder/ShredderDrives.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "fs/Drives.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"

namespace {

// Builds the 256 words of an ATA IDENTIFY reply. Word 217 is the rotation rate, where 1 means a
// non-rotating disk and 7200 a spinning one; bit 0 of word 169 tells TRIM support.
std::vector<WORD> Identify(bool solidState, bool trim) {
  std::vector<WORD> words(256, 0);
  words[217] = solidState ? 1 : 7200;
  words[169] = trim ? 1 : 0;
  return words;
}

// An empty identify vector plays a disk query that failed, and an empty benchmark a drive that
// could not be measured.
fs::DriveInfo Drive(UINT type, std::vector<WORD> identify, std::optional<float> benchmark) {
  fs::DriveInfo info;
  info.type = type;
  info.identify = std::move(identify);
  info.readBenchmark = benchmark;
  return info;
}

// The value is a "disabled" switch, so 0 means Windows trims and 1 means it does not; no argument
// removes the value.
void SetTrimSwitch(std::optional<DWORD> disabled) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\FileSystem", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (disabled) {
    EXPECT_EQ(RegSetValueExW(key, u"DisableDeleteNotification", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*disabled),
                             sizeof(DWORD)),
              ERROR_SUCCESS);
  } else {
    // The result is not checked, because the value may already be absent.
    RegDeleteValueW(key, u"DisableDeleteNotification");
  }
  RegCloseKey(key);
}

// D a spinning disk, E a solid-state disk without TRIM, F one with TRIM, G a fixed drive without IDENTIFY data
// measured fast, H one measured slow, I one that cannot be measured, J a fast removable drive, K a slow one.
class ShredderDrivesTest : public ::testing::Test {
 protected:
  ShredderDrivesTest() {
    for (char letter = 'c'; letter <= 'k'; ++letter) {
      std::filesystem::create_directories(machine::DriveFolder(letter));
    }
    // Needed for the TRIM cases: an absent value counts as not trimming, so F would otherwise not
    // be reported as trimmed.
    SetTrimSwitch(0);
  }

  // Declared first, so the temporary prefix exists before the drive entries and the constructor
  // body use it, and goes away last.
  machine::TemporaryPrefix prefix_;
  // Claims TRIM although it spins, which shows that the flag alone puts a drive in neither list.
  fs::ScopedDriveInfo d_{u'D', Drive(DRIVE_FIXED, Identify(false, true), std::nullopt)};
  fs::ScopedDriveInfo e_{u'E', Drive(DRIVE_FIXED, Identify(true, false), std::nullopt)};
  fs::ScopedDriveInfo f_{u'F', Drive(DRIVE_FIXED, Identify(true, true), std::nullopt)};
  fs::ScopedDriveInfo g_{u'G', Drive(DRIVE_FIXED, {}, 1.5F)};
  fs::ScopedDriveInfo h_{u'H', Drive(DRIVE_FIXED, {}, 2.5F)};
  fs::ScopedDriveInfo i_{u'I', Drive(DRIVE_FIXED, {}, std::nullopt)};
  fs::ScopedDriveInfo j_{u'J', Drive(DRIVE_REMOVABLE, {}, 3.0F)};
  // Its IDENTIFY data says solid-state with TRIM, yet the slow benchmark must win because the
  // drive is removable.
  fs::ScopedDriveInfo k_{u'K', Drive(DRIVE_REMOVABLE, Identify(true, true), 1.0F)};
};

// The expected drives are written as bare letters in one string, "EF" for E and F.
struct ListCase {
  const char* what;
  std::u16string paths;
  std::u16string solidState;
  std::u16string trim;
};

TEST_F(ShredderDrivesTest, TheDiskQueryDecidesAndAFailedOneFallsBackToTheBenchmark) {
  // The benchmark limit of 2.0 works in opposite directions: fixed G at 1.5 counts and H at 2.5
  // does not, while removable J at 3.0 counts and K at 1.0 does not. In the last two cases the
  // prefix adds 3 characters, so 256 and 257 fillers give paths of 259 and 260.
  const ListCase cases[] = {
      {"spinning", u"D:\\a.txt", u"", u""},
      {"solid-state without and with TRIM", u"E:\\a;\"F:\\b c\"", u"EF", u"F"},
      {"each letter once, either case", u"e:\\a;E:\\b;f:\\c", u"EF", u"F"},
      {"fixed: fast below 2.0 only", u"G:\\a;H:\\b;I:\\c", u"G", u""},
      {"removable: above 2.0 only, benchmark even with IDENTIFY data", u"J:\\a;K:\\b", u"J", u""},
      {"empty segments and no letter", u";;\"\";\\\\server\\share;E:", u"E", u""},
      {"259 characters are examined", u"E:\\" + std::u16string(256, u'x'), u"E", u""},
      {"260 characters are not", u"E:\\" + std::u16string(257, u'x'), u"", u""},
  };
  for (const ListCase& c : cases) {
    const shredder::PathDrives drives = shredder::ClassifyPathDrives(c.paths);
    EXPECT_EQ(drives.solidState, c.solidState) << c.what;
    EXPECT_EQ(drives.trim, c.trim) << c.what;
  }
}

TEST_F(ShredderDrivesTest, TrimCountsOnlyWhileWindowsTrims) {
  for (const auto& [disabled, trim] :
       {std::pair{std::optional<DWORD>(0), true}, std::pair{std::optional<DWORD>(1), false},
        std::pair{std::optional<DWORD>(), false}}) {
    // Changed between rounds in one process, so an answer cached from the first round would fail
    // the later ones.
    SetTrimSwitch(disabled);
    EXPECT_EQ(shredder::IsTrimEnabled(), trim);
    const shredder::PathDrives drives = shredder::ClassifyPathDrives(u"E:\\a;F:\\b");
    EXPECT_EQ(drives.trim, trim ? u"F" : u"");
    // With TRIM off, F joins E among the untrimmed drives although its disk supports it.
    EXPECT_EQ(shredder::UntrimmedSolidStateDrives(drives), trim ? u"E:\\" : u"E:\\, F:\\");
  }
}

TEST_F(ShredderDrivesTest, ABootPartitionIsToldByItsIndicatorAndADriveWithoutItsFolderIsNone) {
  fs::DriveInfo boot;
  boot.boot = true;
  boot.label = u"Reserved";
  // Replaces the fixture's entry for D within this test; E keeps its entry without the boot flag,
  // and Z has no folder.
  const fs::ScopedDriveInfo bootDrive(u'D', boot);
  EXPECT_TRUE(shredder::IsBootPartition(u'D'));
  EXPECT_FALSE(shredder::IsBootPartition(u'E'));
  EXPECT_FALSE(shredder::IsBootPartition(u'Z'));
  EXPECT_EQ(shredder::DriveLabel(u'D'), u"[-D-]  Reserved");
  // A drive without a folder still gets the letter part with its two trailing spaces, only no
  // name.
  EXPECT_EQ(shredder::DriveLabel(u'Z'), u"[-Z-]  ");
  EXPECT_EQ(shredder::SystemDriveLetter(), u'C');
}

}  // namespace
