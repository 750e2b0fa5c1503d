/*
 * Checks what the drive calls report for drives that exist as folders in a temporary prefix. A
 * drive's presence comes from its folder; its type, label, space and device name come from a table
 * that a scoped entry can override. Tests therefore look at defaults first and then add an entry,
 * which applies until its scope ends.
 */
#include "fs/Drives.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"

namespace {

class DrivesTest : public ::testing::Test {
 protected:
  // C and E exist and D does not, which gives the tests a letter for a missing drive.
  DrivesTest() {
    for (char letter : {'c', 'e'}) {
      std::filesystem::create_directories(machine::DriveFolder(letter));
    }
    std::filesystem::create_directories(machine::DriveFolder('c') / "Data");
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(DrivesTest, TheDriveFoldersAreTheLogicalDrives) {
  // Bit 0 stands for A, so C is bit 2 and E is bit 4.
  EXPECT_EQ(GetLogicalDrives(), (1U << 2) | (1U << 4));
  WCHAR strings[16];
  // Two strings of three units and a null each make 8; the null that ends the list is not counted.
  ASSERT_EQ(GetLogicalDriveStringsW(16, strings), 8U);
  // Compares 9 units to include that last null, which the literal supplies as its own terminator.
  EXPECT_EQ(std::u16string(strings, 9), std::u16string(u"C:\\\0E:\\\0", 9));
  // When the buffer is too small, the result is the size needed, this time with the last null: 9.
  EXPECT_EQ(GetLogicalDriveStringsW(4, strings), 9U);
}

struct TypeCase {
  const char16_t* root;
  UINT expected;
};

TEST_F(DrivesTest, TypesComeFromTheTable) {
  fs::DriveInfo cdrom;
  cdrom.type = DRIVE_CDROM;
  fs::ScopedDriveInfo scoped(u'e', cdrom);
  // The root may lack its backslash here. A network path gets the same answer as a missing drive,
  // and null stands for the current directory, which is on a fixed drive.
  const TypeCase rows[] = {{u"C:\\", DRIVE_FIXED},
                           {u"c:", DRIVE_FIXED},
                           {u"E:\\", DRIVE_CDROM},
                           {u"D:\\", DRIVE_NO_ROOT_DIR},
                           {u"\\\\server\\share\\", DRIVE_NO_ROOT_DIR},
                           {nullptr, DRIVE_FIXED}};
  for (const auto& row : rows) {
    EXPECT_EQ(GetDriveTypeW(row.root), row.expected) << (row.root ? "root" : "current directory");
  }
}

TEST_F(DrivesTest, VolumeInformationOfAFixedNtfsDriveAndItsErrors) {
  WCHAR label[261];
  WCHAR fileSystem[261];
  DWORD serial = 0;
  DWORD maxComponent = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetVolumeInformationW(u"C:\\", label, 261, &serial, &maxComponent, &flags, fileSystem, 261));
  EXPECT_EQ(std::u16string(fileSystem), u"NTFS");
  EXPECT_EQ(std::u16string(label), u"");
  EXPECT_EQ(maxComponent, 255U);
  EXPECT_TRUE(flags & FILE_UNICODE_ON_DISK);

  fs::DriveInfo labelled;
  labelled.label = u"Backup";
  labelled.serialNumber = 0xCAFE;
  fs::ScopedDriveInfo scoped(u'E', labelled);
  // Null may be passed for values the caller does not want.
  ASSERT_TRUE(GetVolumeInformationW(u"E:\\", label, 261, &serial, nullptr, nullptr, fileSystem, 261));
  EXPECT_EQ(std::u16string(label), u"Backup");
  EXPECT_EQ(serial, 0xCAFEU);

  struct ErrorCase {
    const char16_t* root;
    DWORD labelSize;
    DWORD error;
  };
  // A root needs its trailing backslash, and a folder is no root. The last row fails on size:
  // "Backup" and its null take 7 units, and 3 are offered.
  const ErrorCase rows[] = {{u"D:\\", 261, ERROR_PATH_NOT_FOUND},
                            {u"C:", 261, ERROR_INVALID_NAME},
                            {u"C:\\Data", 261, ERROR_INVALID_NAME},
                            {u"E:\\", 3, ERROR_BAD_LENGTH}};
  for (const auto& row : rows) {
    SetLastError(0);
    EXPECT_FALSE(GetVolumeInformationW(row.root, label, row.labelSize, nullptr, nullptr, nullptr, fileSystem, 261));
    EXPECT_EQ(GetLastError(), row.error);
  }
  fs::DriveInfo empty;
  empty.type = DRIVE_CDROM;
  // A drive without a file system name counts as one with no medium in it.
  empty.fileSystem.clear();
  fs::ScopedDriveInfo noMedium(u'E', empty);
  SetLastError(0);
  EXPECT_FALSE(GetVolumeInformationW(u"E:\\", label, 261, nullptr, nullptr, nullptr, fileSystem, 261));
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
}

TEST_F(DrivesTest, FreeSpaceIsTheHostsUnlessSet) {
  ULARGE_INTEGER toCaller{};
  ULARGE_INTEGER total{};
  ULARGE_INTEGER totalFree{};
  // Unlike the volume call, this one accepts a folder below the root. The host's real numbers
  // vary, so only their order is checked.
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\Data", &toCaller, &total, &totalFree));
  EXPECT_GT(total.QuadPart, 0U);
  EXPECT_LE(toCaller.QuadPart, totalFree.QuadPart);
  EXPECT_LE(totalFree.QuadPart, total.QuadPart);

  fs::DriveInfo nearlyFull;
  // The values are the bytes free to the caller, the total and the bytes free in all.
  nearlyFull.space = fs::FreeSpace{1024, 1ULL << 40, 4096};
  fs::ScopedDriveInfo scoped(u'C', nearlyFull);
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\", &toCaller, &total, &totalFree));
  EXPECT_EQ(toCaller.QuadPart, 1024U);
  EXPECT_EQ(total.QuadPart, 1ULL << 40);
  EXPECT_EQ(totalFree.QuadPart, 4096U);
  SetLastError(0);
  // The set space does not hide a missing folder.
  EXPECT_FALSE(GetDiskFreeSpaceExW(u"C:\\Missing", &toCaller, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(GetDiskFreeSpaceExW(u"D:\\", &toCaller, nullptr, nullptr));
}

TEST_F(DrivesTest, DosDevicesNameTheVolumes) {
  WCHAR target[64];
  ASSERT_GT(QueryDosDeviceW(u"C:", target, 64), 0U);
  // Searching backwards from position 0 tests for a prefix; the volume's number is left open.
  EXPECT_EQ(std::u16string(target).rfind(u"\\Device\\HarddiskVolume", 0), 0U);
  fs::DriveInfo ramdisk;
  ramdisk.device = u"\\Device\\SnxRamdisk0";
  fs::ScopedDriveInfo scoped(u'E', ramdisk);
  // The name has 19 units, and the list ends with two nulls, which makes 21.
  ASSERT_EQ(QueryDosDeviceW(u"E:", target, 64), 21U);
  EXPECT_EQ(std::u16string(target), u"\\Device\\SnxRamdisk0");
  EXPECT_EQ(QueryDosDeviceW(u"D:", target, 64), 0U);
  // 5 units cannot hold those 21, so the call returns 0.
  EXPECT_EQ(QueryDosDeviceW(u"E:", target, 5), 0U);
}

}  // namespace
