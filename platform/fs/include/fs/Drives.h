#pragma once

// The machine's drives: a letter is present when the prefix has its drive folder ("drive_d"); what kind
// of drive it is and its volume come from a table tests may change (a fixed NTFS drive unless set); free
// space is the host's (statvfs of the drive folder) unless set.

#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;

inline constexpr UINT DRIVE_UNKNOWN = 0;
inline constexpr UINT DRIVE_NO_ROOT_DIR = 1;
inline constexpr UINT DRIVE_REMOVABLE = 2;
inline constexpr UINT DRIVE_FIXED = 3;
inline constexpr UINT DRIVE_REMOTE = 4;
inline constexpr UINT DRIVE_CDROM = 5;
inline constexpr UINT DRIVE_RAMDISK = 6;

inline constexpr DWORD FILE_CASE_SENSITIVE_SEARCH = 0x00000001;
inline constexpr DWORD FILE_CASE_PRESERVED_NAMES = 0x00000002;
inline constexpr DWORD FILE_UNICODE_ON_DISK = 0x00000004;
inline constexpr DWORD FILE_PERSISTENT_ACLS = 0x00000008;

DWORD GetLogicalDrives();
// "A:\<NUL>C:\<NUL><NUL>"; the answer is the length without the last terminator, or the size needed.
DWORD GetLogicalDriveStringsW(DWORD bufferLength, LPWSTR buffer);
// Takes a root ("C:\"), a drive ("C:") or null for the current directory's drive.
UINT GetDriveTypeW(LPCWSTR rootPath);
BOOL GetVolumeInformationW(LPCWSTR rootPath, LPWSTR volumeName, DWORD volumeNameSize, LPDWORD serialNumber,
                           LPDWORD maximumComponentLength, LPDWORD fileSystemFlags, LPWSTR fileSystemName,
                           DWORD fileSystemNameSize);
// Any existing folder of the drive.
BOOL GetDiskFreeSpaceExW(LPCWSTR directory, PULARGE_INTEGER freeBytesToCaller, PULARGE_INTEGER totalBytes,
                         PULARGE_INTEGER totalFreeBytes);
// "C:" gives its device ("\Device\HarddiskVolume3" unless set); the list ends with two terminators.
DWORD QueryDosDeviceW(LPCWSTR deviceName, LPWSTR targetPath, DWORD maximumLength);

namespace fs {

struct FreeSpace {
  ULONGLONG freeToCaller = 0;
  ULONGLONG total = 0;
  ULONGLONG totalFree = 0;
};

struct DriveInfo {
  UINT type = DRIVE_FIXED;
  std::u16string label;
  DWORD serialNumber = 0x5A3C1F20;
  std::u16string fileSystem = u"NTFS";  // empty: no medium, the drive is not ready
  DWORD fileSystemFlags =
      FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK | FILE_PERSISTENT_ACLS;
  DWORD maximumComponentLength = 255;
  std::u16string device;  // empty: "\Device\HarddiskVolume" and a number of the letter
  std::optional<FreeSpace> space;
  DWORD busType = 11;    // STORAGE_BUS_TYPE: 11 SATA, 7 USB
  DWORD diskNumber = 0;  // the physical disk the volume lies on ("\\.\PhysicalDrive0")
  // The disk's IDENTIFY DEVICE data (256 words; word 217 is the rotation rate, 1 for a solid-state disk);
  // empty: the disk answers no ATA or IDE pass-through.
  std::vector<WORD> identify;
  // The partition's boot indicator, as IOCTL_DISK_GET_PARTITION_INFO answers it for the volume.
  bool boot = false;
  // What a read benchmark of the drive measures; none: the drive cannot be measured.
  std::optional<float> readBenchmark;
};

// What a present drive answers; none for a letter without its drive folder.
std::optional<DriveInfo> PresentDriveInfo(char16_t letter);

// Sets what a drive letter answers for the object's lifetime and puts the previous answer back.
class ScopedDriveInfo {
 public:
  ScopedDriveInfo(char16_t letter, DriveInfo info);
  ~ScopedDriveInfo();
  ScopedDriveInfo(const ScopedDriveInfo&) = delete;
  ScopedDriveInfo& operator=(const ScopedDriveInfo&) = delete;

 private:
  char16_t letter_;
  std::optional<DriveInfo> previous_;
};

}  // namespace fs
