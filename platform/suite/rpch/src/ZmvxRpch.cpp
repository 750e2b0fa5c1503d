/*
 * Answers the disk queries from the drive table. Both take the same path: the volume letter from
 * the device path, the drive of that letter, then a check that it has the figure asked for.
 * Outputs are written only after every check, so a failed call leaves them as the caller set them.
 */
#include "suite/rpch/ZmvxRpch.h"

#include <optional>
#include <string_view>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "fs/Drives.h"

namespace {

constexpr size_t kRotationRateWord = 217;
constexpr size_t kDataSetManagementWord = 169;

// The upper-case letter of "\\.\X:" or "\\?\X:", or 0.
char16_t VolumeLetter(LPCWSTR devicePath) {
  const std::u16string_view path = devicePath != nullptr ? std::u16string_view(devicePath) : std::u16string_view();
  // Four units of prefix, the letter and the colon make six, so "\\.\C:\" with its trailing
  // backslash is refused.
  if (path.size() != 6 || !(path.starts_with(u"\\\\.\\") || path.starts_with(u"\\\\?\\")) || path[5] != u':') {
    return 0;
  }
  const char16_t letter = crt::AsciiToUpper(path[4]);
  return letter >= u'A' && letter <= u'Z' ? letter : 0;
}

}  // namespace

DWORD ZmvxRpcGetATAdiskInfo(LPCWSTR devicePath, DWORD* solidState, DWORD* trimSupported) {
  const char16_t letter = VolumeLetter(devicePath);
  if (letter == 0 || solidState == nullptr || trimSupported == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::optional<fs::DriveInfo> drive = fs::PresentDriveInfo(letter);
  if (!drive) {
    return ERROR_FILE_NOT_FOUND;
  }
  // Word 217 is the higher of the two read below, so this one check covers word 169 too.
  if (drive->identify.size() <= kRotationRateWord) {
    return ERROR_NOT_SUPPORTED;
  }
  *solidState = drive->identify[kRotationRateWord] == 1 ? 1 : 0;
  *trimSupported = (drive->identify[kDataSetManagementWord] & 1) != 0 ? 1 : 0;
  return ERROR_SUCCESS;
}

DWORD ZmvxRpcDiskReadBenchmark(LPCWSTR devicePath, float* value, DWORD blockSize, DWORD count) {
  const char16_t letter = VolumeLetter(devicePath);
  // Block size and count are only checked against zero; the figure does not depend on them.
  if (letter == 0 || value == nullptr || blockSize == 0 || count == 0) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::optional<fs::DriveInfo> drive = fs::PresentDriveInfo(letter);
  if (!drive) {
    return ERROR_FILE_NOT_FOUND;
  }
  if (!drive->readBenchmark) {
    return ERROR_NOT_SUPPORTED;
  }
  *value = *drive->readBenchmark;
  return ERROR_SUCCESS;
}
