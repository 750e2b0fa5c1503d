#pragma once

// The sandbox driver's requests about the safe-browsing desktop. Each takes the shell's handle of the driver; with
// a null or invalid one it opens the device for that one request. The answer is 0, 87 when an output location is
// missing or the driver gave no bytes, or the error of the open or of the request; outputs change only on success.

#include "crt/WinTypes.h"

namespace sandbox {

inline constexpr const char16_t* kSandboxDriverPath = u"\\\\.\\kdwSnx";
inline constexpr DWORD kSnxNotifyLeave = 0x82AC8118;
inline constexpr DWORD kSnxGetFadeEffect = 0x82AC8348;
inline constexpr DWORD kSnxGetClipboardPolicy = 0x82AC8350;
inline constexpr DWORD kSnxGetSecuredDns = 0x82AC8364;

struct SnxClipboardPolicy {
  // 0: the clipboard is emptied on leaving.
  DWORD kept = 0;
  // 1: picture, sound and file formats are dropped on leaving.
  DWORD mode = 0;
};

// The driver's handle, or null when the device cannot be opened.
HANDLE OpenSandboxDriver();

DWORD SnxDriverNotifyLeave(HANDLE driver);
// Nonzero when the fade is on.
DWORD SnxDriverGetFadeEffect(HANDLE driver, DWORD* fadeOn);
DWORD SnxDriverGetClipboardPolicy(HANDLE driver, SnxClipboardPolicy* policy);
DWORD SnxDriverGetSecuredDns(HANDLE driver, DWORD* value);

}  // namespace sandbox
