/*
 * Opens device paths as handles and answers control requests on them from the drive table instead
 * of from hardware. OpenDevicePath turns a path into a DeviceObject holding just a drive letter or
 * a disk number; DeviceIoControl finds that object again from the handle and picks the helper for
 * the request code. Scripted devices are asked first in both places. The helpers look up the
 * drive's facts when the request comes, so a change to the table shows on handles already open.
 */
#include "fs/DeviceIo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "DriveTable.h"
#include "ScriptedDevices.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/KernelObject.h"

namespace {

// One IDENTIFY DEVICE block, which is 256 words of 16 bits.
constexpr DWORD kIdentifyBytes = 512;

// A volume ("\\.\C:") or a physical disk ("\\.\PhysicalDrive0") opened as a device.
class DeviceObject : public win32::KernelObject {
 public:
  static std::shared_ptr<DeviceObject> Volume(char16_t letter) { return std::make_shared<DeviceObject>(letter, 0); }
  static std::shared_ptr<DeviceObject> Disk(DWORD number) { return std::make_shared<DeviceObject>(u'\0', number); }

  DeviceObject(char16_t letter, DWORD disk) : letter_(letter), disk_(disk) {}
  bool IsVolume() const { return letter_ != u'\0'; }
  char16_t Letter() const { return letter_; }
  DWORD DiskNumber() const { return disk_; }

 private:
  // Zero marks a physical disk, for which only disk_ counts. A volume leaves disk_ at 0 and gets
  // its real disk number from the drive table.
  char16_t letter_;
  DWORD disk_;
};

// "X:" after "\\.\" or "\\?\": the upper-case letter, or 0.
char16_t VolumeLetter(std::u16string_view rest) {
  if (rest.size() != 2 || rest[1] != u':') {
    return 0;
  }
  const char16_t letter = crt::AsciiToUpper(rest[0]);
  return letter >= u'A' && letter <= u'Z' ? letter : 0;
}

// Takes one to three decimal digits after the prefix, in any letter case: "PhysicalDrive12" gives
// 1, then 1 * 10 + 2 = 12. The cap of three digits keeps the number at 999 or below, so it cannot
// overflow.
std::optional<DWORD> DiskNumberOf(std::u16string_view rest) {
  constexpr std::u16string_view kPrefix = u"PHYSICALDRIVE";
  if (rest.size() <= kPrefix.size() || rest.size() > kPrefix.size() + 3) {
    return std::nullopt;
  }
  for (size_t index = 0; index < kPrefix.size(); ++index) {
    if (crt::AsciiToUpper(rest[index]) != kPrefix[index]) {
      return std::nullopt;
    }
  }
  DWORD number = 0;
  for (const char16_t digit : rest.substr(kPrefix.size())) {
    if (digit < u'0' || digit > u'9') {
      return std::nullopt;
    }
    number = number * 10 + static_cast<DWORD>(digit - u'0');
  }
  return number;
}

// The first present drive lying on the disk.
std::optional<fs::DriveInfo> DiskInfo(DWORD number) {
  // Letter order decides: when C: and D: both lie on disk 0, the facts of C: stand for the whole
  // disk. A disk that no present drive lies on counts as missing.
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    if (fs::IsDrivePresent(letter)) {
      fs::DriveInfo info = fs::CurrentDriveInfo(letter);
      if (info.diskNumber == number) {
        return info;
      }
    }
  }
  return std::nullopt;
}

// Ends a request with success; a caller that passed no `returned` simply does not learn the size.
BOOL Answer(LPDWORD returned, DWORD size) {
  if (returned != nullptr) {
    *returned = size;
  }
  return TRUE;
}

// Describes the volume as one extent on one disk. A physical disk handle is refused, since the
// request asks where a volume lies.
BOOL DiskExtents(const DeviceObject& device, LPVOID output, DWORD outputSize, LPDWORD returned) {
  if (!device.IsVolume()) {
    return crt::FailWith(ERROR_INVALID_FUNCTION, FALSE);
  }
  if (output == nullptr || outputSize < sizeof(VOLUME_DISK_EXTENTS)) {
    return crt::FailWith(ERROR_INSUFFICIENT_BUFFER, FALSE);
  }
  const fs::DriveInfo info = fs::CurrentDriveInfo(device.Letter());
  VOLUME_DISK_EXTENTS extents{};
  extents.NumberOfDiskExtents = 1;
  extents.Extents[0].DiskNumber = info.diskNumber;
  // 1 << 20 is 1,048,576 bytes, so the volume starts 1 MiB into its disk. PartitionInfo reports
  // the same offset and length, and the two must stay in step.
  extents.Extents[0].StartingOffset = 1 << 20;
  // The length is 0 when the table sets no space for the drive; the host's own figures are not
  // used here.
  extents.Extents[0].ExtentLength = info.space ? static_cast<int64_t>(info.space->total) : 0;
  std::memcpy(output, &extents, sizeof(extents));
  return Answer(returned, sizeof(extents));
}

// Like DiskExtents, for volumes only: the volume is presented as the first partition of its disk.
BOOL PartitionInfo(const DeviceObject& device, LPVOID output, DWORD outputSize, LPDWORD returned) {
  if (!device.IsVolume()) {
    return crt::FailWith(ERROR_INVALID_FUNCTION, FALSE);
  }
  if (output == nullptr || outputSize < sizeof(PARTITION_INFORMATION)) {
    return crt::FailWith(ERROR_INSUFFICIENT_BUFFER, FALSE);
  }
  const fs::DriveInfo info = fs::CurrentDriveInfo(device.Letter());
  PARTITION_INFORMATION partition{};
  partition.StartingOffset = 1 << 20;
  partition.PartitionLength = info.space ? static_cast<int64_t>(info.space->total) : 0;
  partition.PartitionNumber = 1;
  partition.PartitionType = 0x07;  // NTFS or exFAT
  partition.BootIndicator = info.boot ? 1 : 0;
  partition.RecognizedPartition = 1;
  std::memcpy(output, &partition, sizeof(partition));
  return Answer(returned, sizeof(partition));
}

// Works for both kinds of handle: a volume answers with its own facts, a disk with those of the
// first drive on it. Only the standard query of the device property is supported.
BOOL StorageProperty(const DeviceObject& device, LPVOID input, DWORD inputSize, LPVOID output, DWORD outputSize,
                     LPDWORD returned) {
  STORAGE_PROPERTY_QUERY query{};
  if (input == nullptr || inputSize < sizeof(query)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  // Copied out instead of cast, because the caller's buffer need not be aligned for the structure.
  std::memcpy(&query, input, sizeof(query));
  if (query.PropertyId != StorageDeviceProperty || query.QueryType != PropertyStandardQuery) {
    return crt::FailWith(ERROR_NOT_SUPPORTED, FALSE);
  }
  if (output == nullptr || outputSize < sizeof(STORAGE_DEVICE_DESCRIPTOR)) {
    return crt::FailWith(ERROR_INSUFFICIENT_BUFFER, FALSE);
  }
  const std::optional<fs::DriveInfo> info =
      device.IsVolume() ? fs::CurrentDriveInfo(device.Letter()) : DiskInfo(device.DiskNumber());
  if (!info) {
    return crt::FailWith(ERROR_FILE_NOT_FOUND, FALSE);
  }
  STORAGE_DEVICE_DESCRIPTOR descriptor{};
  // Version and Size are both the fixed structure's size, as no vendor, product or serial strings
  // follow it; their offsets stay 0, which means absent.
  descriptor.Version = sizeof(descriptor);
  descriptor.Size = sizeof(descriptor);
  descriptor.RemovableMedia = info->type == DRIVE_REMOVABLE ? 1 : 0;
  descriptor.BusType = info->busType;
  std::memcpy(output, &descriptor, sizeof(descriptor));
  return Answer(returned, sizeof(descriptor));
}

// The disk's IDENTIFY DEVICE data into `data`, little-endian as the disk sends it.
BOOL Identify(const DeviceObject& device, BYTE* data) {
  // Only a disk handle gets past this, and only when the table holds identify words for its drive.
  const std::optional<fs::DriveInfo> info = device.IsVolume() ? std::nullopt : DiskInfo(device.DiskNumber());
  if (!info || info->identify.empty()) {
    return crt::FailWith(ERROR_NOT_SUPPORTED, FALSE);
  }
  std::fill_n(data, kIdentifyBytes, BYTE{0});
  // Copies at most 256 words, and a shorter table leaves the rest zero. The low byte goes first,
  // so 0x1234 is stored as 0x34, 0x12.
  for (size_t word = 0; word < std::min<size_t>(info->identify.size(), kIdentifyBytes / 2); ++word) {
    data[2 * word] = static_cast<BYTE>(info->identify[word] & 0xFF);
    data[2 * word + 1] = static_cast<BYTE>(info->identify[word] >> 8);
  }
  return TRUE;
}

// Request and reply share one buffer: the header stays in front and the identify data lands at the
// offset the header names.
BOOL AtaPassThrough(const DeviceObject& device, LPVOID buffer, DWORD inputSize, DWORD outputSize, LPDWORD returned) {
  ATA_PASS_THROUGH_EX header{};
  if (buffer == nullptr || inputSize < sizeof(header)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  std::memcpy(&header, buffer, sizeof(header));
  // CurrentTaskFile[6] is the command register. An offset inside the header is refused, as the
  // data would overwrite the header.
  if (header.Length != sizeof(header) || header.CurrentTaskFile[6] != ATA_IDENTIFY_DEVICE ||
      (header.AtaFlags & ATA_FLAGS_DATA_IN) == 0 || header.DataTransferLength < kIdentifyBytes ||
      header.DataBufferOffset < sizeof(header)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  const DWORD end = header.DataBufferOffset + kIdentifyBytes;
  if (outputSize < end) {
    return crt::FailWith(ERROR_INSUFFICIENT_BUFFER, FALSE);
  }
  if (!Identify(device, static_cast<BYTE*>(buffer) + header.DataBufferOffset)) {
    return FALSE;
  }
  return Answer(returned, end);
}

// The older form of the same request. It has no offset field, so the data follows the header
// directly and the buffer must hold the header plus 512 bytes.
BOOL IdePassThrough(const DeviceObject& device, LPVOID buffer, DWORD inputSize, DWORD outputSize, LPDWORD returned) {
  IDE_PASS_THROUGH_HEADER header{};
  if (buffer == nullptr || inputSize < sizeof(header)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  std::memcpy(&header, buffer, sizeof(header));
  if (header.IdeReg.bCommandReg != ATA_IDENTIFY_DEVICE || header.DataBufferSize < kIdentifyBytes) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  const DWORD end = sizeof(header) + kIdentifyBytes;
  if (outputSize < end) {
    return crt::FailWith(ERROR_INSUFFICIENT_BUFFER, FALSE);
  }
  if (!Identify(device, static_cast<BYTE*>(buffer) + sizeof(header))) {
    return FALSE;
  }
  return Answer(returned, end);
}

}  // namespace

BOOL DeviceIoControl(HANDLE handle, DWORD code, LPVOID input, DWORD inputSize, LPVOID output, DWORD outputSize,
                     LPDWORD returned, LPOVERLAPPED overlapped) {
  // An empty result passes the request on to the volumes and disks; any other result is final.
  if (const std::optional<BOOL> scripted =
          fs::ControlScriptedDevice(handle, code, output, outputSize, returned, overlapped)) {
    return *scripted;
  }
  const std::shared_ptr<DeviceObject> device = win32::FindHandleAs<DeviceObject>(handle);
  if (!device) {
    return crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
  }
  switch (code) {
    case IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS:
      return DiskExtents(*device, output, outputSize, returned);
    case IOCTL_DISK_GET_PARTITION_INFO:
      return PartitionInfo(*device, output, outputSize, returned);
    case IOCTL_STORAGE_QUERY_PROPERTY:
      return StorageProperty(*device, input, inputSize, output, outputSize, returned);
    case IOCTL_ATA_PASS_THROUGH:
      // Both pass-through helpers write the reply into the input buffer. A caller with a separate
      // output buffer is given size 0, so a valid header then ends in ERROR_INSUFFICIENT_BUFFER
      // and nothing is written.
      return AtaPassThrough(*device, input, inputSize, output == input ? outputSize : 0, returned);
    case IOCTL_IDE_PASS_THROUGH:
      return IdePassThrough(*device, input, inputSize, output == input ? outputSize : 0, returned);
    default:
      return crt::FailWith(ERROR_INVALID_FUNCTION, FALSE);
  }
}

namespace fs {

// Has three outcomes the caller must tell apart: a handle; INVALID_HANDLE_VALUE with the last
// error set for a drive or disk that is not there; and nullptr when the path names no device known
// here.
HANDLE OpenDevicePath(LPCWSTR path) {
  const std::u16string_view text = path != nullptr ? std::u16string_view(path) : std::u16string_view();
  if (!text.starts_with(u"\\\\.\\") && !text.starts_with(u"\\\\?\\")) {
    return nullptr;
  }
  if (const HANDLE scripted = OpenScriptedDevice(text)) {
    return scripted;
  }
  // Both prefixes are four units long, so "\\.\C:" leaves "C:". A longer rest such as "C:\dir" is
  // no volume.
  const std::u16string_view rest = text.substr(4);
  if (const char16_t letter = VolumeLetter(rest)) {
    return IsDrivePresent(letter) ? win32::InsertHandle(DeviceObject::Volume(letter))
                                  : crt::FailWith<HANDLE>(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  }
  // The third unit tells the prefixes apart: a disk opens through "\\.\" only, a volume through
  // either.
  const std::optional<DWORD> disk = text[2] == u'.' ? DiskNumberOf(rest) : std::nullopt;
  if (!disk) {
    return nullptr;
  }
  return DiskInfo(*disk) ? win32::InsertHandle(DeviceObject::Disk(*disk))
                         : crt::FailWith<HANDLE>(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
}

}  // namespace fs
