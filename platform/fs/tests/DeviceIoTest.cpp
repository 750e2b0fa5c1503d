/*
 * Checks how volumes and physical disks open as devices and how they answer control requests. The
 * fixture fills a drive table with two drives, and the tests reach them through CreateFileW,
 * DeviceIoControl and CloseHandle alone. The pass-through tests build raw request buffers by byte
 * offset, and the answer comes back in the same buffer.
 */
#include "fs/DeviceIo.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Drives.h"
#include "fs/Files.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "win32/KernelObject.h"

namespace {

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Identify data is 256 words, or 512 bytes; only word 217, the rotation rate, is set, and the
// tests look for it in the answers.
std::vector<WORD> IdentifyWithRotationRate(WORD rate) {
  std::vector<WORD> words(256, 0);
  words[217] = rate;
  return words;
}

// The C drive on disk 0, a solid-state disk on SATA; E on disk 1, a USB stick answering no pass-through.
class DeviceIoTest : public ::testing::Test {
 protected:
  // The entries are built here and not in the initializer list, because their DriveInfo has to be
  // filled in first. The optionals keep them registered until the fixture is destroyed.
  DeviceIoTest() {
    for (char letter : {'c', 'e'}) {
      std::filesystem::create_directories(machine::DriveFolder(letter));
    }
    fs::DriveInfo stick;
    stick.type = DRIVE_REMOVABLE;
    stick.busType = BusTypeUsb;
    stick.diskNumber = 1;
    stick_.emplace(u'E', stick);
    fs::DriveInfo system;
    system.diskNumber = 0;
    // Only the C drive gets identify data, which is what lets disk 0 answer a pass-through while
    // disk 1 refuses it.
    system.identify = IdentifyWithRotationRate(1);
    system_.emplace(u'C', system);
  }

  static HANDLE Open(const char16_t* path) {
    return CreateFileW(path, kReadWrite, kShareReadWrite, nullptr, OPEN_EXISTING, 0, nullptr);
  }

  // Declared before the drive entries, so it is destroyed after them.
  machine::TemporaryPrefix prefix_;
  std::optional<fs::ScopedDriveInfo> stick_;
  std::optional<fs::ScopedDriveInfo> system_;
};

struct OpenCase {
  const char16_t* path;
  bool opens;
  DWORD error;
};

// Both device prefixes and either letter case must work. D and disk 7 are not in the table, so
// they report a missing file.
TEST_F(DeviceIoTest, VolumesAndDisksOpenAsDevices) {
  const OpenCase cases[] = {{u"\\\\.\\C:", true, 0},
                            {u"\\\\?\\e:", true, 0},
                            {u"\\\\.\\PhysicalDrive0", true, 0},
                            {u"\\\\.\\physicaldrive1", true, 0},
                            {u"\\\\.\\D:", false, ERROR_FILE_NOT_FOUND},
                            {u"\\\\.\\PhysicalDrive7", false, ERROR_FILE_NOT_FOUND}};
  for (const OpenCase& c : cases) {
    // Clears the error of the previous row, so a stale code cannot satisfy the check below.
    SetLastError(0);
    HANDLE device = Open(c.path);
    EXPECT_EQ(device != INVALID_HANDLE_VALUE, c.opens);
    if (device != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(device));
    } else {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
}

TEST_F(DeviceIoTest, AVolumeNamesItsDiskAndItsBus) {
  HANDLE volume = Open(u"\\\\.\\E:");
  ASSERT_NE(volume, INVALID_HANDLE_VALUE);
  VOLUME_DISK_EXTENTS extents{};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(volume, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, &extents, sizeof(extents),
                              &returned, nullptr));
  // The count takes 4 bytes, padding to the 8-byte alignment takes 4 more, and one extent takes
  // 24: 32 in all.
  EXPECT_EQ(returned, 32u);
  EXPECT_EQ(extents.NumberOfDiskExtents, 1u);
  EXPECT_EQ(extents.Extents[0].DiskNumber, 1u);
  STORAGE_PROPERTY_QUERY query{StorageDeviceProperty, PropertyStandardQuery, {0}};
  STORAGE_DEVICE_DESCRIPTOR descriptor{};
  ASSERT_TRUE(DeviceIoControl(volume, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), &descriptor,
                              sizeof(descriptor), &returned, nullptr));
  EXPECT_EQ(descriptor.BusType, BusTypeUsb);
  EXPECT_EQ(descriptor.RemovableMedia, 1);
  // 16 bytes cannot hold the 32-byte answer.
  EXPECT_FALSE(
      DeviceIoControl(volume, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, &extents, 16, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(DeviceIoControl(volume, 0x12345, nullptr, 0, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  CloseHandle(volume);
  // The same request succeeded above, so the closed handle is the one reason left for it to fail.
  EXPECT_FALSE(DeviceIoControl(volume, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, &extents, sizeof(extents),
                               &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(DeviceIoTest, AVolumesPartitionAnswersTheBootIndicatorOfTheDriveTable) {
  fs::DriveInfo boot;
  boot.boot = true;
  // Replaces the fixture's entry for C for the length of this test; E keeps its own, which is not
  // marked as a boot drive.
  const fs::ScopedDriveInfo bootVolume(u'C', boot);
  for (const auto& [path, indicator] : {std::pair{u"\\\\.\\C:", 1}, std::pair{u"\\\\.\\E:", 0}}) {
    HANDLE volume = Open(path);
    ASSERT_NE(volume, INVALID_HANDLE_VALUE);
    PARTITION_INFORMATION partition{};
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(volume, IOCTL_DISK_GET_PARTITION_INFO, nullptr, 0, &partition, sizeof(partition),
                                &returned, nullptr));
    EXPECT_EQ(returned, 32u);
    EXPECT_EQ(partition.BootIndicator, indicator);
    // Half of the 32-byte structure is refused rather than filled in part.
    EXPECT_FALSE(
        DeviceIoControl(volume, IOCTL_DISK_GET_PARTITION_INFO, nullptr, 0, &partition, 16, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    CloseHandle(volume);
  }
  HANDLE disk = Open(u"\\\\.\\PhysicalDrive0");
  PARTITION_INFORMATION partition{};
  DWORD returned = 0;
  // A whole disk is no partition, so the request that a volume answers is an unknown function
  // here.
  EXPECT_FALSE(DeviceIoControl(disk, IOCTL_DISK_GET_PARTITION_INFO, nullptr, 0, &partition, sizeof(partition),
                               &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  CloseHandle(disk);
}

// The 40-byte header, 4 bytes of padding and the data at 44, as the 32-bit program lays them out.
std::array<BYTE, 556> AtaIdentifyRequest() {
  // 44 bytes up to the data plus 512 bytes of identify data make 556.
  std::array<BYTE, 556> buffer{};
  ATA_PASS_THROUGH_EX header{};
  header.Length = sizeof(header);
  header.AtaFlags = ATA_FLAGS_DATA_IN;
  header.DataTransferLength = 512;
  header.TimeOutValue = 2;
  // Has to agree with the offset at which the test reads the answer.
  header.DataBufferOffset = 44;
  header.CurrentTaskFile[5] = 0xA0;
  header.CurrentTaskFile[6] = ATA_IDENTIFY_DEVICE;
  // The header is built apart and copied in, so the byte array needs no alignment of its own.
  std::memcpy(buffer.data(), &header, sizeof(header));
  return buffer;
}

// Here the data follows the 12-byte header directly, so the buffer is 12 + 512 = 524 bytes.
std::array<BYTE, 524> IdeIdentifyRequest() {
  std::array<BYTE, 524> buffer{};
  IDE_PASS_THROUGH_HEADER header{};
  header.IdeReg.bDriveHeadReg = 0xA0;
  header.IdeReg.bCommandReg = ATA_IDENTIFY_DEVICE;
  header.DataBufferSize = 512;
  std::memcpy(buffer.data(), &header, sizeof(header));
  return buffer;
}

// Identify words are stored low byte first. Word 217 lies at bytes 434 and 435 of the data.
WORD WordAt(const BYTE* data, size_t word) { return static_cast<WORD>(data[2 * word] | (data[2 * word + 1] << 8)); }

TEST_F(DeviceIoTest, BothPassThroughsReadTheDisksIdentifyData) {
  HANDLE disk = Open(u"\\\\.\\PhysicalDrive0");
  ASSERT_NE(disk, INVALID_HANDLE_VALUE);
  DWORD returned = 0;
  auto ata = AtaIdentifyRequest();
  ASSERT_TRUE(DeviceIoControl(disk, IOCTL_ATA_PASS_THROUGH, ata.data(), ata.size(), ata.data(), ata.size(), &returned,
                              nullptr));
  EXPECT_EQ(returned, 556u);
  // Counted from the start of the buffer, the word is at 44 + 434 = 478.
  EXPECT_EQ(WordAt(ata.data() + 44, 217), 1);
  auto ide = IdeIdentifyRequest();
  ASSERT_TRUE(DeviceIoControl(disk, IOCTL_IDE_PASS_THROUGH, ide.data(), ide.size(), ide.data(), ide.size(), &returned,
                              nullptr));
  EXPECT_EQ(returned, 524u);
  EXPECT_EQ(WordAt(ide.data() + 12, 217), 1);
  auto other = AtaIdentifyRequest();
  // The task file is the last 8 bytes of the 40-byte header and the command is its element 6, so
  // byte 38 holds the command. Changing it alone shows that a command other than identify is
  // refused.
  other[40 - 8 + 6] = 0x25;
  EXPECT_FALSE(DeviceIoControl(disk, IOCTL_ATA_PASS_THROUGH, other.data(), other.size(), other.data(), other.size(),
                               &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(disk);
}

// Two different reasons lead to the same error: the stick is a disk without identify data, and C
// is a volume although its disk has such data.
TEST_F(DeviceIoTest, ADiskWithoutIdentifyDataAndAVolumeRefuseThePassThrough) {
  HANDLE stick = Open(u"\\\\.\\PhysicalDrive1");
  HANDLE volume = Open(u"\\\\.\\C:");
  DWORD returned = 0;
  for (HANDLE device : {stick, volume}) {
    // Built anew for each device, since a request and its answer share the buffer.
    auto ata = AtaIdentifyRequest();
    EXPECT_FALSE(DeviceIoControl(device, IOCTL_ATA_PASS_THROUGH, ata.data(), ata.size(), ata.data(), ata.size(),
                                 &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    CloseHandle(device);
  }
}

}  // namespace
