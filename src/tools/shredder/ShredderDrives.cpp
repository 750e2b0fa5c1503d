/*
 * Answers questions about drives by asking Windows and the suite's RPC service. ClassifyPathDrives
 * reduces a paths list to its distinct drive letters, and each goes once through the disk query or
 * the read benchmark into PathDrives. UntrimmedSolidStateDrives then turns that result into text.
 * The other functions each look at one volume or at the system folder, and a failed query gives a
 * plain default instead of an error.
 */
#include "tools/shredder/ShredderDrives.h"

#include <algorithm>
#include <array>
#include <optional>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "fs/DeviceIo.h"
#include "fs/Drives.h"
#include "fs/Files.h"
#include "fs/KnownFolders.h"
#include "registry/Registry.h"
#include "suite/rpch/ZmvxRpch.h"
#include "win32/KernelObject.h"

namespace shredder {
namespace {

constexpr size_t kLongestExaminedList = 259;
constexpr size_t kMostLetters = 31;
constexpr DWORD kBenchmarkBlockSize = 4096;
constexpr DWORD kBenchmarkBlocks = 50;
constexpr float kSolidStateFigure = 2.0F;
constexpr size_t kLongestLabel = 259;

// Without a trailing backslash this names the volume itself, as CreateFileW needs it; RootPath()
// has the backslash that GetDriveTypeW and GetVolumeInformationW expect.
std::u16string DevicePath(char16_t letter) { return crt::FormatW(u"\\\\.\\%C:", static_cast<int>(letter)); }

std::u16string RootPath(char16_t letter) { return std::u16string{letter, u':', u'\\'}; }

std::optional<float> Benchmark(char16_t letter) {
  float figure = 0;
  if (ZmvxRpcDiskReadBenchmark(DevicePath(letter).c_str(), &figure, kBenchmarkBlockSize, kBenchmarkBlocks) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return figure;
}

void AddLetter(std::u16string& letters, char16_t letter) {
  if (letters.size() < kMostLetters) {
    letters += letter;
  }
}

void ClassifyDrive(char16_t letter, bool trimEnabled, PathDrives& drives) {
  const UINT type = GetDriveTypeW(RootPath(letter).c_str());
  if (type == DRIVE_FIXED) {
    DWORD solidState = 0;
    DWORD trimSupported = 0;
    if (ZmvxRpcGetATAdiskInfo(DevicePath(letter).c_str(), &solidState, &trimSupported) == ERROR_SUCCESS) {
      if (solidState == 1) {
        AddLetter(drives.solidState, letter);
        if (trimSupported == 1 && trimEnabled) {
          AddLetter(drives.trim, letter);
        }
      }
      // Once the disk has answered, its answer stands, even when it says the drive is not
      // solid-state; the benchmark is only for disks that cannot be asked. A drive added by the
      // benchmark never gets into `trim`.
      return;
    }
    if (const std::optional<float> figure = Benchmark(letter); figure && *figure < kSolidStateFigure) {
      AddLetter(drives.solidState, letter);
    }
  } else if (type == DRIVE_REMOVABLE) {
    if (const std::optional<float> figure = Benchmark(letter); figure && *figure > kSolidStateFigure) {
      AddLetter(drives.solidState, letter);
    }
  }
}

}  // namespace

bool IsTrimEnabled() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\FileSystem", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  DWORD type = 0;
  // Starts as 1, "disabled". The setting is a negative one, so only a DWORD of 0 that was really
  // read means that TRIM is on.
  DWORD value = 1;
  DWORD size = sizeof(value);
  const LSTATUS status =
      RegQueryValueExW(key, u"DisableDeleteNotification", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value) && value == 0;
}

PathDrives ClassifyPathDrives(std::u16string_view paths) {
  PathDrives drives;
  if (paths.size() > kLongestExaminedList) {
    return drives;
  }
  const bool trimEnabled = IsTrimEnabled();
  std::u16string examined;
  size_t start = 0;
  // `<=` lets the last segment end the loop: in "C:\a;D:\b", 9 characters long, the segments end
  // at 4 and 9, and `start` becomes 10. An empty list gives one empty segment, which is skipped.
  while (start <= paths.size()) {
    const size_t end = std::min(paths.find(u';', start), paths.size());
    std::u16string_view segment = paths.substr(start, end - start);
    start = end + 1;
    if (segment.empty()) {
      continue;
    }
    if (segment.front() == u'"') {
      segment.remove_prefix(1);
    }
    if (segment.empty()) {
      continue;
    }
    const char16_t letter = crt::AsciiToUpper(segment.front());
    // Also drops network paths, which begin with a backslash.
    if (letter < u'A' || letter > u'Z' || examined.find(letter) != std::u16string::npos) {
      continue;
    }
    // Noted before the drive is asked, so a drive that turns out not to be solid-state is not
    // queried again for the next path.
    examined += letter;
    ClassifyDrive(letter, trimEnabled, drives);
  }
  return drives;
}

std::u16string UntrimmedSolidStateDrives(const PathDrives& drives) {
  std::u16string text;
  for (const char16_t letter : drives.solidState) {
    // With solidState "CEF" and trim "C" the text is "E:\, F:\".
    if (drives.trim.find(letter) == std::u16string::npos) {
      text += (text.empty() ? u"" : u", ") + RootPath(letter);
    }
  }
  return text;
}

bool IsBootPartition(char16_t letter) {
  // Sharing for writing is required, because a mounted volume is normally in use by others.
  const HANDLE volume = CreateFileW(DevicePath(letter).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (volume == INVALID_HANDLE_VALUE) {
    return false;
  }
  PARTITION_INFORMATION partition{};
  DWORD returned = 0;
  const BOOL answered = DeviceIoControl(volume, IOCTL_DISK_GET_PARTITION_INFO, nullptr, 0, &partition,
                                        sizeof(partition), &returned, nullptr);
  CloseHandle(volume);
  return answered != FALSE && partition.BootIndicator == 1;
}

std::u16string DriveLabel(char16_t letter) {
  std::u16string label = crt::FormatW(u"[-%c-]  ", static_cast<int>(letter));
  std::array<char16_t, MAX_PATH + 1> volumeName{};
  if (GetVolumeInformationW(RootPath(letter).c_str(), volumeName.data(), static_cast<DWORD>(volumeName.size()), nullptr,
                            nullptr, nullptr, nullptr, 0)) {
    label += volumeName.data();
  }
  return label.substr(0, kLongestLabel);
}

char16_t SystemDriveLetter() {
  std::array<char16_t, MAX_PATH + 1> folder{};
  // The null character stands for a failed call, so callers must not take the result for a letter
  // unchecked.
  return GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size())) > 0 ? crt::AsciiToUpper(folder[0])
                                                                                  : u'\0';
}

}  // namespace shredder
