/*
 * Wraps the system clock and the conversions between FILETIME and SYSTEMTIME, refusing null
 * pointers and returning error codes.
 */
#include "suite/common/DepTime.h"

#include "crt/ErrorCodes.h"

DWORD dep_timeGetSystemTime(FILETIME* now) {
  if (now == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  GetSystemTimeAsFileTime(now);
  return ERROR_SUCCESS;
}

DWORD dep_timeFileToSystem(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (fileTime == nullptr || systemTime == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  // A failed conversion gives the same code as a null pointer, whatever the last error says.
  return FileTimeToSystemTime(fileTime, systemTime) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

DWORD dep_timeSystemToFile(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
  if (fileTime == nullptr || systemTime == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return SystemTimeToFileTime(systemTime, fileTime) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}
