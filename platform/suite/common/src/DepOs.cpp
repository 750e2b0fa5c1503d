/*
 * Reports the Windows version, bitness and system folder, and wraps starting, waiting for and
 * closing a thread. The version id, the Vista test and the 64-bit test draw on
 * win32::CurrentOsFacts, whereas dep_osGetWinVer and dep_osIsWow64 ask the Win32 calls.
 */
#include "suite/common/DepOs.h"

#include <string_view>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/KernelObject.h"
#include "win32/Thread.h"
#include "win32/Waits.h"

namespace {

constexpr DWORD kFirstId = 12;          // Windows 5.1 and 5.2
constexpr DWORD kVistaId = 13;          // Windows 6.0
constexpr DWORD kMinorsOfVersion6 = 4;  // 6.0 to 6.3

// Ids rise with the version: 6.1 gives 13 + 1 = 14 and 6.3 gives 16, while every major above 6
// shares 13 + 4 = 17.
DWORD IdOf(DWORD major, DWORD minor) {
  if (major < 6) {
    return kFirstId;
  }
  if (major == 6) {
    return kVistaId + minor;
  }
  return kVistaId + kMinorsOfVersion6;
}

}  // namespace

DWORD dep_osGetID() {
  const win32::OsFacts facts = win32::CurrentOsFacts();
  return IdOf(facts.majorVersion, facts.minorVersion);
}

DWORD dep_osGetWinVer(OSVERSIONINFOW* info) {
  if (info == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  // The caller must set the size field beforehand, as it alone tells which of the two structures
  // the pointer refers to.
  if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW)) {
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOEXW*>(info)) ? ERROR_SUCCESS : GetLastError();
  }
  if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    return ERROR_INVALID_PARAMETER;
  }
  return GetVersionExW(info) ? ERROR_SUCCESS : GetLastError();
}

BOOL dep_osIsWin64() { return win32::CurrentOsFacts().is64BitWindows ? TRUE : FALSE; }

BOOL dep_osIsWow64() {
  BOOL wow64 = FALSE;
  // A failed query counts as not running under WOW64.
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64 ? TRUE : FALSE;
}

DWORD dep_osGetSystemDir(LPWSTR buffer, DWORD size) {
  static constexpr std::u16string_view kSystemFolder = u"C:\\Windows\\system32\\";
  // The folder text has 20 characters, so 21 is the smallest size that leaves room for the
  // terminator.
  if (buffer == nullptr || size <= kSystemFolder.size()) {
    return ERROR_INSUFFICIENT_BUFFER;
  }
  kSystemFolder.copy(buffer, kSystemFolder.size());
  buffer[kSystemFolder.size()] = u'\0';
  return ERROR_SUCCESS;
}

BOOL dep_osIsWinVistaOrBetter() { return win32::CurrentOsFacts().majorVersion >= 6 ? TRUE : FALSE; }

HANDLE dep_osBeginThread(DEP_THREAD_START start, void* argument) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateThread(nullptr, 0, start, argument, 0, nullptr);
}

// Passes on the raw wait result, such as WAIT_TIMEOUT, not an error code like its neighbours.
DWORD dep_osWaitForThread(HANDLE thread, DWORD milliseconds) { return WaitForSingleObject(thread, milliseconds); }

DWORD dep_osCloseThread(HANDLE thread) { return CloseHandle(thread) ? ERROR_SUCCESS : GetLastError(); }
