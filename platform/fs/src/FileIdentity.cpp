/*
 * Tells whether a path still leads to the file behind an open handle, by opening the path afresh
 * and comparing volume and file index.
 */
#include "fs/FileIdentity.h"

#include "FsSupport.h"
#include "fs/Files.h"
#include "win32/KernelObject.h"

namespace fs {
namespace {

bool SameFile(HANDLE first, HANDLE second) {
  BY_HANDLE_FILE_INFORMATION one;
  BY_HANDLE_FILE_INFORMATION other;
  return GetFileInformationByHandle(first, &one) && GetFileInformationByHandle(second, &other) &&
         one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
         one.nFileIndexLow == other.nFileIndexLow;
}

}  // namespace

bool IsStillNamedBy(HANDLE file, const std::u16string& path) {
  // Asks for attributes only and shares everything, so the probe claims neither reading nor
  // writing. A failure of any kind counts as no longer named.
  HANDLE named = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (named == INVALID_HANDLE_VALUE) {
    return false;
  }
  const bool same = SameFile(file, named);
  CloseHandle(named);
  return same;
}

}  // namespace fs
