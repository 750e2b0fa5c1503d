/*
 * Answers the Windows drive calls from two sources: a letter is present when its folder exists in
 * the prefix, and what the drive reports comes from a table kept by letter. ScopedDriveInfo puts
 * an entry into that table for its lifetime; a letter without one reports the defaults of
 * DriveInfo. Callers get a copy of the entry through InfoOf, so the mutex is held only for the
 * lookup. The functions in namespace fs give the device code the same view.
 */
#include "fs/Drives.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include <sys/statvfs.h>

#include "DriveTable.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/Prefix.h"
#include "machine/WindowsPath.h"

namespace {

std::mutex g_mutex;
// Guarded by g_mutex. Keys are upper-case letters, so letters are folded before they are used
// here.
std::map<char16_t, fs::DriveInfo> g_drives;

bool IsPresent(char16_t letter) {
  std::error_code error;
  // The overload with an error code does not throw; a folder that cannot be examined counts as
  // absent.
  return std::filesystem::is_directory(machine::DriveFolder(static_cast<char>(letter)), error);
}

// The upper-case letter a root or drive names ("C:\", "c:", "C:\dir"), or 0.
char16_t DriveLetterOf(LPCWSTR path) {
  // A null path means the current directory, whose drive is then used.
  std::u16string text = path ? std::u16string(path) : machine::CurrentDirectory();
  if (text.size() < 2 || text[1] != u':') {
    return 0;
  }
  const char16_t letter = crt::AsciiToUpper(text[0]);
  return (letter >= u'A' && letter <= u'Z') ? letter : 0;
}

fs::DriveInfo InfoOf(char16_t letter) {
  std::lock_guard guard(g_mutex);
  auto found = g_drives.find(letter);
  fs::DriveInfo info = found == g_drives.end() ? fs::DriveInfo{} : found->second;
  if (info.device.empty()) {
    // For C: the offset is 2, so the name ends in '1' + 2 = '3'. The remainder keeps the number to
    // one digit, which makes J: (offset 9) share 1 with A:.
    info.device = u"\\Device\\HarddiskVolume" + std::u16string(1, static_cast<char16_t>(u'1' + (letter - u'A') % 9));
  }
  return info;
}

// A root must be "X:\" exactly, as at home.
bool IsRoot(LPCWSTR rootPath) {
  return !rootPath || (std::u16string_view(rootPath).size() == 3 && rootPath[1] == u':' && rootPath[2] == u'\\');
}

bool CopyText(const std::u16string& text, LPWSTR buffer, DWORD size) {
  // A null buffer means the caller does not want this text, which is no failure.
  if (!buffer) {
    return true;
  }
  // The size includes the terminator: "NTFS" needs 5 units.
  if (text.size() + 1 > size) {
    return false;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return true;
}

bool HostSpace(char16_t letter, fs::FreeSpace& space) {
  struct statvfs info {};
  if (::statvfs(machine::DriveFolder(static_cast<char>(letter)).c_str(), &info) != 0) {
    return false;
  }
  // f_bavail leaves out the blocks reserved for the superuser, f_bfree counts them. The counts are
  // in units of f_frsize and are widened before multiplying, so the product is formed in 64 bits.
  space.freeToCaller = static_cast<ULONGLONG>(info.f_bavail) * info.f_frsize;
  space.total = static_cast<ULONGLONG>(info.f_blocks) * info.f_frsize;
  space.totalFree = static_cast<ULONGLONG>(info.f_bfree) * info.f_frsize;
  return true;
}

}  // namespace

DWORD GetLogicalDrives() {
  DWORD mask = 0;
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    // Bit 0 is A:, so a machine with C: and D: answers 4 + 8 = 12.
    mask |= IsPresent(letter) ? (1U << (letter - u'A')) : 0;
  }
  return mask;
}

DWORD GetLogicalDriveStringsW(DWORD bufferLength, LPWSTR buffer) {
  std::u16string strings;
  const DWORD mask = GetLogicalDrives();
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    if (mask & (1U << (letter - u'A'))) {
      // Each root takes four units with its terminator. C: and D: make 8, so the buffer needs 9
      // with the final zero; the answer is 9 when it is too small and 8 on success.
      strings += std::u16string{letter, u':', u'\\', u'\0'};
    }
  }
  if (!buffer || strings.size() + 1 > bufferLength) {
    return static_cast<DWORD>(strings.size() + 1);
  }
  std::copy(strings.begin(), strings.end(), buffer);
  buffer[strings.size()] = u'\0';
  return static_cast<DWORD>(strings.size());
}

UINT GetDriveTypeW(LPCWSTR rootPath) {
  // Only the letter is read, so a longer path on the drive works as well as its root.
  const char16_t letter = DriveLetterOf(rootPath);
  if (!letter || !IsPresent(letter)) {
    return DRIVE_NO_ROOT_DIR;
  }
  return InfoOf(letter).type;
}

BOOL GetVolumeInformationW(LPCWSTR rootPath, LPWSTR volumeName, DWORD volumeNameSize, LPDWORD serialNumber,
                           LPDWORD maximumComponentLength, LPDWORD fileSystemFlags, LPWSTR fileSystemName,
                           DWORD fileSystemNameSize) {
  const char16_t letter = DriveLetterOf(rootPath);
  if (!IsRoot(rootPath) || !letter) {
    return crt::FailWith(ERROR_INVALID_NAME, FALSE);
  }
  if (!IsPresent(letter)) {
    return crt::FailWith(ERROR_PATH_NOT_FOUND, FALSE);
  }
  const fs::DriveInfo info = InfoOf(letter);
  // A present drive whose entry has an empty file system name behaves like one without a readable
  // medium.
  if (info.fileSystem.empty()) {
    return crt::FailWith(ERROR_NOT_READY, FALSE);
  }
  // The label may already be copied when the file system name does not fit; the numbers are
  // written only after both texts fit.
  if (!CopyText(info.label, volumeName, volumeNameSize) ||
      !CopyText(info.fileSystem, fileSystemName, fileSystemNameSize)) {
    return crt::FailWith(ERROR_BAD_LENGTH, FALSE);
  }
  if (serialNumber) {
    *serialNumber = info.serialNumber;
  }
  if (maximumComponentLength) {
    *maximumComponentLength = info.maximumComponentLength;
  }
  if (fileSystemFlags) {
    *fileSystemFlags = info.fileSystemFlags;
  }
  return TRUE;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR directory, PULARGE_INTEGER freeBytesToCaller, PULARGE_INTEGER totalBytes,
                         PULARGE_INTEGER totalFreeBytes) {
  const char16_t letter = DriveLetterOf(directory);
  std::filesystem::path host;
  std::error_code error;
  // The folder itself must exist, not just its drive.
  if (!letter || machine::MapWindowsPath(directory ? directory : machine::CurrentDirectory(), host) != ERROR_SUCCESS ||
      !std::filesystem::is_directory(host, error)) {
    return crt::FailWith(ERROR_PATH_NOT_FOUND, FALSE);
  }
  fs::FreeSpace space;
  // Figures set in the table win; the host's file system is asked only when there are none.
  const std::optional<fs::FreeSpace> set = InfoOf(letter).space;
  if (set) {
    space = *set;
  } else if (!HostSpace(letter, space)) {
    return crt::FailWith(ERROR_NOT_READY, FALSE);
  }
  if (freeBytesToCaller) {
    freeBytesToCaller->QuadPart = space.freeToCaller;
  }
  if (totalBytes) {
    totalBytes->QuadPart = space.total;
  }
  if (totalFreeBytes) {
    totalFreeBytes->QuadPart = space.totalFree;
  }
  return TRUE;
}

DWORD QueryDosDeviceW(LPCWSTR deviceName, LPWSTR targetPath, DWORD maximumLength) {
  const char16_t letter = DriveLetterOf(deviceName);
  // The name must be the bare "C:" without a backslash, and a null name is refused.
  if (!deviceName || !letter || std::u16string_view(deviceName).size() != 2 || !IsPresent(letter)) {
    return crt::FailWith(ERROR_FILE_NOT_FOUND, 0U);
  }
  const std::u16string device = InfoOf(letter).device;
  // Two zeros follow the name, one ending the string and one ending the list:
  // "\Device\HarddiskVolume3" has 23 units and needs 25.
  if (!targetPath || device.size() + 2 > maximumLength) {
    return crt::FailWith(ERROR_INSUFFICIENT_BUFFER, 0U);
  }
  std::copy(device.begin(), device.end(), targetPath);
  targetPath[device.size()] = u'\0';
  targetPath[device.size() + 1] = u'\0';
  return static_cast<DWORD>(device.size() + 2);
}

namespace fs {

bool IsDrivePresent(char16_t letter) { return IsPresent(letter); }

DriveInfo CurrentDriveInfo(char16_t letter) { return InfoOf(letter); }

// Unlike CurrentDriveInfo, takes a letter in either case and answers nothing for an absent drive.
std::optional<DriveInfo> PresentDriveInfo(char16_t letter) {
  const char16_t upper = crt::AsciiToUpper(letter);
  if (upper < u'A' || upper > u'Z' || !IsPresent(upper)) {
    return std::nullopt;
  }
  return InfoOf(upper);
}

ScopedDriveInfo::ScopedDriveInfo(char16_t letter, DriveInfo info) : letter_(crt::AsciiToUpper(letter)) {
  std::lock_guard guard(g_mutex);
  auto found = g_drives.find(letter_);
  if (found != g_drives.end()) {
    // Kept so that scopes on one letter can nest; they must end in the reverse order of their
    // creation for the right entry to return.
    previous_ = found->second;
  }
  g_drives[letter_] = std::move(info);
}

ScopedDriveInfo::~ScopedDriveInfo() {
  std::lock_guard guard(g_mutex);
  if (previous_) {
    g_drives[letter_] = *previous_;
  } else {
    // There was no entry before, so the letter goes back to the defaults.
    g_drives.erase(letter_);
  }
}

}  // namespace fs
