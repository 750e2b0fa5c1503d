/*
 * Stands in for process-wide settings: shutdown, working set and IME calls are only recorded and
 * report success, to be read back or cleared through the win32 functions. Station and desktop
 * queries answer with pseudo handles and their names. The recorded lists share one lock, taken by
 * each function that touches them.
 */
#include "win32/ProcessSettings.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/UserDesktops.h"

namespace {

// Pseudo handles, as GetCurrentProcess's: they need no closing and name the only station and desktop.
const HWINSTA kStation = reinterpret_cast<HWINSTA>(static_cast<intptr_t>(-20));
const HDESK kDesktop = reinterpret_cast<HDESK>(static_cast<intptr_t>(-21));

struct Recorded {
  std::mutex lock;
  std::vector<win32::ShutdownParametersCall> shutdownParameters;
  std::vector<win32::WorkingSetCall> workingSets;
  std::vector<DWORD> imeDisables;
};

// Built on first use, so calls made during static initialization find it ready.
Recorded& Records() {
  static Recorded records;
  return records;
}

// Sizes are in bytes and include the terminator: "WinSta0" needs (7 + 1) * 2 = 16. The needed size
// is stored before the buffer check, so a caller can ask with a null buffer first and allocate
// afterwards.
BOOL CopyName(std::u16string_view name, PVOID buffer, DWORD size, LPDWORD needed) {
  const auto bytes = static_cast<DWORD>((name.size() + 1) * sizeof(char16_t));
  if (needed != nullptr) {
    *needed = bytes;
  }
  if (buffer == nullptr || size < bytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, name.data(), name.size() * sizeof(char16_t));
  // A string_view promises no terminator, so it is written separately.
  static_cast<char16_t*>(buffer)[name.size()] = u'\0';
  return TRUE;
}

}  // namespace

BOOL SetProcessShutdownParameters(DWORD level, DWORD flags) {
  std::lock_guard guard(Records().lock);
  Records().shutdownParameters.push_back({level, flags});
  return TRUE;
}

BOOL SetProcessWorkingSetSize(HANDLE process, SIZE_T minimum, SIZE_T maximum) {
  std::lock_guard guard(Records().lock);
  Records().workingSets.push_back({process, minimum, maximum});
  return TRUE;
}

BOOL ImmDisableIME(DWORD threadId) {
  std::lock_guard guard(Records().lock);
  Records().imeDisables.push_back(threadId);
  return TRUE;
}

HWINSTA GetProcessWindowStation() { return kStation; }

// A desktop attached to the thread wins over the default pseudo handle.
HDESK GetThreadDesktop(DWORD threadId) {
  const HDESK attached = win32::AttachedThreadDesktop(threadId);
  return attached != nullptr ? attached : kDesktop;
}

BOOL GetUserObjectInformationW(HANDLE object, int index, PVOID buffer, DWORD size, LPDWORD needed) {
  std::u16string desktopName;
  // Named desktops are tried first; the two pseudo handles are compared only when this lookup
  // gives no name.
  if (index == UOI_NAME && win32::DesktopHandleName(object, desktopName)) {
    return CopyName(desktopName, buffer, size, needed);
  }
  if (object != kStation && object != kDesktop) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (index != UOI_NAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return CopyName(object == kStation ? u"WinSta0" : u"Default", buffer, size, needed);
}

namespace win32 {

// Returns a copy made under the lock, so later calls do not change what the reader holds.
std::vector<ShutdownParametersCall> RecordedShutdownParameters() {
  std::lock_guard guard(Records().lock);
  return Records().shutdownParameters;
}

std::vector<WorkingSetCall> RecordedWorkingSetCalls() {
  std::lock_guard guard(Records().lock);
  return Records().workingSets;
}

std::vector<DWORD> RecordedImeDisables() {
  std::lock_guard guard(Records().lock);
  return Records().imeDisables;
}

void ClearProcessSettingsRecorders() {
  std::lock_guard guard(Records().lock);
  Records().shutdownParameters.clear();
  Records().workingSets.clear();
  Records().imeDisables.clear();
}

}  // namespace win32
