/*
 * Reads the names of the process's window station and the calling thread's desktop, then registers
 * them with the engine.
 */
#include "app/object/UiSessionRegistration.h"

#include "engine/interfaces/IZemroCore.h"
#include "win32/MessageQueue.h"
#include "win32/ProcessSettings.h"
#include "win32/Thread.h"

namespace {

constexpr DWORD kStationNameLength = 260;

// The array is taken by reference so that sizeof gives the whole buffer in bytes, 520 for 260
// characters.
bool ReadUserObjectName(HANDLE object, char16_t (&name)[kStationNameLength]) {
  return GetUserObjectInformationW(object, UOI_NAME, name, sizeof name, nullptr) != FALSE;
}

}  // namespace

void RegisterUiSession(IZemroCore& core, LPCWSTR commandLine) {
  char16_t station[kStationNameLength] = {};
  char16_t desktop[kStationNameLength] = {};
  if (!ReadUserObjectName(GetProcessWindowStation(), station) ||
      !ReadUserObjectName(GetThreadDesktop(GetCurrentThreadId()), desktop)) {
    return;
  }
  core.RegisterUiSession(station, desktop, GetCurrentProcessId(), commandLine != nullptr ? commandLine : u"");
}
