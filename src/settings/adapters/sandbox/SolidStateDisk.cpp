/*
 * Decides whether a disk is solid-state by sending it the ATA IDENTIFY DEVICE command and reading
 * one word of the answer. The Windows version picks one of two driver requests, and both deliver
 * the same 512-byte block. That block starts as zeros and is written only after a request
 * succeeds, so a failed request reads as rotation rate 0 and ends in false. The disk handle and
 * the page buffer are released by their destructors.
 */
#include "settings/adapters/sandbox/SolidStateDisk.h"

#include <array>
#include <cstring>
#include <optional>

#include "crt/Format.h"
#include "fs/DeviceIo.h"
#include "fs/Files.h"
#include "win32/KernelObject.h"
#include "win32/OsFacts.h"
#include "win32/VirtualMemory.h"

namespace sandbox {
namespace {

constexpr DWORD kIdentifyBytes = 512;
// Counted in 16-bit words: word 217 is bytes 434 and 435 of the block.
constexpr size_t kRotationRateWord = 217;
// Tells the driver where in the shared buffer to put the data and is used again to copy it out, so
// both uses must agree.
constexpr DWORD kAtaDataOffset = 44;
constexpr BYTE kMasterDevice = 0xA0;

using IdentifyData = std::array<BYTE, kIdentifyBytes>;

std::optional<OSVERSIONINFOEXW> WindowsVersion() {
  OSVERSIONINFOEXW extended{};
  extended.dwOSVersionInfoSize = sizeof(extended);
  if (GetVersionExW(&extended)) {
    return extended;
  }
  // The extended structure may be refused, so the basic one is tried next. Its service-pack text
  // is carried over because the choice of request for 5.1 depends on it.
  OSVERSIONINFOW basic{};
  basic.dwOSVersionInfoSize = sizeof(basic);
  if (!GetVersionExW(&basic)) {
    return std::nullopt;
  }
  OSVERSIONINFOEXW version{};
  version.dwMajorVersion = basic.dwMajorVersion;
  version.dwMinorVersion = basic.dwMinorVersion;
  std::memcpy(version.szCSDVersion, basic.szCSDVersion, sizeof(basic.szCSDVersion));
  return version;
}

// Skips to the first digit and reads up to the next non-digit: "Service Pack 2" gives 2, and text
// without digits gives 0.
int FirstNumberIn(std::u16string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] < u'0' || text[at] > u'9')) {
    ++at;
  }
  int number = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    number = number * 10 + (text[at] - u'0');
  }
  return number;
}

// The device handle, closed on every path.
class DiskHandle {
 public:
  explicit DiskHandle(DWORD diskNumber)
      : handle_(CreateFileW(crt::FormatW(u"\\\\.\\PhysicalDrive%d", static_cast<int>(diskNumber)).c_str(),
                            GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr)) {}
  ~DiskHandle() {
    if (IsOpen()) {
      CloseHandle(handle_);
    }
  }
  DiskHandle(const DiskHandle&) = delete;
  DiskHandle& operator=(const DiskHandle&) = delete;
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Pages from VirtualAlloc, released on every path.
class VirtualBuffer {
 public:
  explicit VirtualBuffer(SIZE_T size)
      : bytes_(static_cast<BYTE*>(VirtualAlloc(nullptr, size, MEM_COMMIT, PAGE_READWRITE))) {}
  ~VirtualBuffer() {
    if (bytes_ != nullptr) {
      // MEM_RELEASE requires a size of 0 and frees the whole reservation.
      VirtualFree(bytes_, 0, MEM_RELEASE);
    }
  }
  VirtualBuffer(const VirtualBuffer&) = delete;
  VirtualBuffer& operator=(const VirtualBuffer&) = delete;
  BYTE* Get() const { return bytes_; }

 private:
  BYTE* bytes_;
};

void AtaIdentify(const DiskHandle& disk, IdentifyData& data) {
  std::array<BYTE, kAtaDataOffset + kIdentifyBytes> buffer{};
  ATA_PASS_THROUGH_EX header{};
  header.Length = sizeof(header);
  header.AtaFlags = ATA_FLAGS_DATA_IN;
  header.DataTransferLength = kIdentifyBytes;
  header.TimeOutValue = 2;
  header.DataBufferOffset = kAtaDataOffset;
  // Slots 5 and 6 of the task file are the device and command registers, the same two that
  // IdeIdentify sets by name.
  header.CurrentTaskFile[5] = kMasterDevice;
  header.CurrentTaskFile[6] = ATA_IDENTIFY_DEVICE;
  std::memcpy(buffer.data(), &header, sizeof(header));
  DWORD returned = 0;
  if (DeviceIoControl(disk.Get(), IOCTL_ATA_PASS_THROUGH, buffer.data(), buffer.size(), buffer.data(), buffer.size(),
                      &returned, nullptr)) {
    std::memcpy(data.data(), buffer.data() + kAtaDataOffset, kIdentifyBytes);
  }
}

void IdeIdentify(const DiskHandle& disk, IdentifyData& data) {
  constexpr DWORD kSize = sizeof(IDE_PASS_THROUGH_HEADER) + kIdentifyBytes;
  const VirtualBuffer buffer(kSize);
  if (buffer.Get() == nullptr) {
    return;
  }
  IDE_PASS_THROUGH_HEADER header{};
  header.IdeReg.bDriveHeadReg = kMasterDevice;
  header.IdeReg.bCommandReg = ATA_IDENTIFY_DEVICE;
  header.DataBufferSize = kIdentifyBytes;
  std::memcpy(buffer.Get(), &header, sizeof(header));
  DWORD returned = 0;
  if (DeviceIoControl(disk.Get(), IOCTL_IDE_PASS_THROUGH, buffer.Get(), kSize, buffer.Get(), kSize, &returned,
                      nullptr)) {
    // The data is taken from right behind the header, which is why kSize is the sum of the two.
    std::memcpy(data.data(), buffer.Get() + sizeof(header), kIdentifyBytes);
  }
}

}  // namespace

bool UsesAtaPassThrough(DWORD major, DWORD minor, std::u16string_view servicePack) {
  return major >= 6 || (major == 5 && minor == 2) || (major == 5 && minor == 1 && FirstNumberIn(servicePack) >= 2);
}

bool IsSolidStateDisk(DWORD diskNumber) {
  const std::optional<OSVERSIONINFOEXW> version = WindowsVersion();
  // An unknown version is treated like an old one: the disk is not even opened.
  if (!version || version->dwMajorVersion <= 4) {
    return false;
  }
  const DiskHandle disk(diskNumber);
  if (!disk.IsOpen()) {
    return false;
  }
  IdentifyData data{};
  if (UsesAtaPassThrough(version->dwMajorVersion, version->dwMinorVersion, version->szCSDVersion)) {
    AtaIdentify(disk, data);
  } else {
    IdeIdentify(disk, data);
  }
  // The low byte comes first. Bytes 1 and 0 give 1, the value for a medium that does not rotate;
  // bytes 0x20 and 0x1C give 0x1C20, a disk of 7200 turns a minute.
  const WORD rotationRate = static_cast<WORD>(data[2 * kRotationRateWord] | (data[2 * kRotationRateWord + 1] << 8));
  return rotationRate == 1;
}

}  // namespace sandbox
