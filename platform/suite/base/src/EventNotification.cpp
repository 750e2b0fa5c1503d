/*
 * Opens a shared event by its number, sets it and closes the handle; it never creates one.
 */
#include "suite/base/EventNotification.h"

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "suite/common/SharedObjects.h"
#include "win32/KernelObject.h"

DWORD notEventId(DWORD eventId, DWORD) {
  HANDLE event = secOpenSharedEvent(EVENT_MODIFY_STATE, eventId);
  if (event == nullptr) {
    return GetLastError() == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : GetLastError();
  }
  // The error is fetched before CloseHandle can overwrite it.
  const DWORD result = SetEvent(event) ? ERROR_SUCCESS : GetLastError();
  CloseHandle(event);
  return result;
}
