/*
 * Sends control requests to the sandbox driver and turns the outcome into an error code. The
 * getters go through Query, which checks the output pointer and the number of bytes returned, and
 * Query relies on Request for the device handle and the call itself. Nothing is kept between
 * requests.
 */
#include "sandbox/securedesktop/SandboxDriver.h"

#include <array>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/DeviceIo.h"
#include "fs/Files.h"
#include "win32/KernelObject.h"
#include "win32/UniqueHandle.h"

namespace sandbox {
namespace {

bool IsUsable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

HANDLE OpenDevice() {
  return CreateFileW(kSandboxDriverPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// One buffered request on the shell's handle, or on a handle of its own when the shell holds none.
DWORD Request(HANDLE driver, DWORD code, DWORD inputSize, void* output, DWORD outputSize, DWORD& returned) {
  // Receives only a handle opened here; one passed in stays the caller's to close.
  win32::UniqueHandle own;
  if (!IsUsable(driver)) {
    const HANDLE opened = OpenDevice();
    if (!IsUsable(opened)) {
      return GetLastError();
    }
    own.reset(opened);
    driver = opened;
  }
  // The zeroed input is as large as the biggest request needs, 8 bytes. An inputSize above that
  // would make the driver read past the array.
  std::array<BYTE, sizeof(SnxClipboardPolicy)> input{};
  returned = 0;
  if (!DeviceIoControl(driver, code, inputSize != 0 ? input.data() : nullptr, inputSize, output, outputSize, &returned,
                       nullptr)) {
    return GetLastError();
  }
  return ERROR_SUCCESS;
}

// A request whose answer is one value of type T; `value` changes only on success.
template <class T>
DWORD Query(HANDLE driver, DWORD code, DWORD inputSize, T* value) {
  // Checked before the driver is asked, so a call without an output location sends no request.
  if (value == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  T answer{};
  DWORD returned = 0;
  const DWORD error = Request(driver, code, inputSize, &answer, sizeof answer, returned);
  if (error != ERROR_SUCCESS) {
    return error;
  }
  // A call that succeeds but writes no bytes has left the answer at its zero default, which must
  // not pass for a real value.
  if (returned == 0) {
    return ERROR_INVALID_PARAMETER;
  }
  *value = answer;
  return ERROR_SUCCESS;
}

}  // namespace

// Turns INVALID_HANDLE_VALUE into null, so the holder of the handle can test for null alone before
// closing it.
HANDLE OpenSandboxDriver() {
  const HANDLE driver = OpenDevice();
  return IsUsable(driver) ? driver : nullptr;
}

DWORD SnxDriverNotifyLeave(HANDLE driver) {
  DWORD returned = 0;
  // Goes straight to Request, because Query refuses a call without an output location.
  return Request(driver, kSnxNotifyLeave, 0, nullptr, 0, returned);
}

DWORD SnxDriverGetFadeEffect(HANDLE driver, DWORD* fadeOn) {
  return Query(driver, kSnxGetFadeEffect, sizeof(DWORD), fadeOn);
}

DWORD SnxDriverGetClipboardPolicy(HANDLE driver, SnxClipboardPolicy* policy) {
  return Query(driver, kSnxGetClipboardPolicy, sizeof(SnxClipboardPolicy), policy);
}

DWORD SnxDriverGetSecuredDns(HANDLE driver, DWORD* value) { return Query(driver, kSnxGetSecuredDns, 0, value); }

}  // namespace sandbox
