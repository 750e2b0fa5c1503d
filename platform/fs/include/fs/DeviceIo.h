#pragma once

// Volumes and disks opened as devices ("\\.\C:", "\\?\C:", "\\.\PhysicalDrive0" through CreateFileW) and the
// requests DeviceIoControl answers for them from the drive table (fs::DriveInfo): a volume's disk extents,
// partition and storage bus, a disk's IDENTIFY DEVICE data through the ATA or the IDE pass-through. The structures have
// the layout the 32-bit program sends, pointer-sized fields included.

#include <cstdint>

#include "crt/WinTypes.h"
#include "fs/Files.h"

inline constexpr DWORD IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS = 0x00560000;
inline constexpr DWORD IOCTL_ATA_PASS_THROUGH = 0x0004D02C;
inline constexpr DWORD IOCTL_IDE_PASS_THROUGH = 0x0004D028;
inline constexpr DWORD IOCTL_STORAGE_QUERY_PROPERTY = 0x002D1400;
inline constexpr DWORD IOCTL_DISK_GET_PARTITION_INFO = 0x00074004;

inline constexpr USHORT ATA_FLAGS_DATA_IN = 0x02;
inline constexpr BYTE ATA_IDENTIFY_DEVICE = 0xEC;
inline constexpr DWORD BusTypeUsb = 7;
inline constexpr DWORD BusTypeSata = 11;
inline constexpr DWORD StorageDeviceProperty = 0;
inline constexpr DWORD PropertyStandardQuery = 0;

struct DISK_EXTENT {
  DWORD DiskNumber;
  int64_t StartingOffset;
  int64_t ExtentLength;
};

struct VOLUME_DISK_EXTENTS {
  DWORD NumberOfDiskExtents;
  DISK_EXTENT Extents[1];
};
static_assert(sizeof(VOLUME_DISK_EXTENTS) == 32);

struct PARTITION_INFORMATION {
  int64_t StartingOffset;
  int64_t PartitionLength;
  DWORD HiddenSectors;
  DWORD PartitionNumber;
  BYTE PartitionType;
  BYTE BootIndicator;
  BYTE RecognizedPartition;
  BYTE RewritePartition;
};
static_assert(sizeof(PARTITION_INFORMATION) == 32);

struct ATA_PASS_THROUGH_EX {
  USHORT Length;
  USHORT AtaFlags;
  BYTE PathId;
  BYTE TargetId;
  BYTE Lun;
  BYTE ReservedAsUchar;
  DWORD DataTransferLength;
  DWORD TimeOutValue;
  DWORD ReservedAsUlong;
  DWORD DataBufferOffset;
  BYTE PreviousTaskFile[8];
  BYTE CurrentTaskFile[8];  // [6] is the command register
};
static_assert(sizeof(ATA_PASS_THROUGH_EX) == 40);

struct IDEREGS {
  BYTE bFeaturesReg;
  BYTE bSectorCountReg;
  BYTE bSectorNumberReg;
  BYTE bCylLowReg;
  BYTE bCylHighReg;
  BYTE bDriveHeadReg;
  BYTE bCommandReg;
  BYTE bReserved;
};

// The IDE pass-through's header; the data follows it.
struct IDE_PASS_THROUGH_HEADER {
  IDEREGS IdeReg;
  DWORD DataBufferSize;
};
static_assert(sizeof(IDE_PASS_THROUGH_HEADER) == 12);

struct STORAGE_PROPERTY_QUERY {
  DWORD PropertyId;
  DWORD QueryType;
  BYTE AdditionalParameters[1];
};
static_assert(sizeof(STORAGE_PROPERTY_QUERY) == 12);

struct STORAGE_DEVICE_DESCRIPTOR {
  DWORD Version;
  DWORD Size;
  BYTE DeviceType;
  BYTE DeviceTypeModifier;
  BYTE RemovableMedia;
  BYTE CommandQueueing;
  DWORD VendorIdOffset;
  DWORD ProductIdOffset;
  DWORD ProductRevisionOffset;
  DWORD SerialNumberOffset;
  DWORD BusType;
  DWORD RawPropertiesLength;
  BYTE RawDeviceProperties[1];
};
static_assert(sizeof(STORAGE_DEVICE_DESCRIPTOR) == 40);

// ERROR_INVALID_FUNCTION for a request the device does not know, ERROR_INSUFFICIENT_BUFFER for buffers too
// small, ERROR_NOT_SUPPORTED for a pass-through the disk does not answer.
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID input, DWORD inputSize, LPVOID output, DWORD outputSize,
                     LPDWORD returned, LPOVERLAPPED overlapped);

inline constexpr ULONG_PTR STATUS_PENDING = 0x103;
inline constexpr DWORD ERROR_IO_INCOMPLETE = 996;

// An overlapped request's outcome: ERROR_IO_INCOMPLETE while it waits (with `wait`, until its event is set); the
// byte count once it completed.
BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD transferred, BOOL wait);

namespace fs {

// The handle of a device path, or null when the path names no device (then CreateFileW opens a file). A
// device path naming no present drive or disk gives INVALID_HANDLE_VALUE and ERROR_FILE_NOT_FOUND.
HANDLE OpenDevicePath(LPCWSTR path);

}  // namespace fs
