/*
 * Reads version, processor, screen and session facts from Windows and derives user-interface
 * decisions from them. The rules inside htmlui take plain values, so they can be called with any
 * figures; the global functions feed them what the machine reports.
 */
#include "utilities/SystemFacts.h"

#include "crt/ErrorCodes.h"
#include "modules/Modules.h"
#include "registry/Registry.h"
#include "win32/Display.h"
#include "win32/OsFacts.h"

namespace htmlui {

WindowsVersion CurrentWindowsVersion() {
  OSVERSIONINFOW info;
  // The size must be set before the call; on failure the version is 0.0, which counts as older
  // than both limits.
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) ? WindowsVersion{info.dwMajorVersion, info.dwMinorVersion} : WindowsVersion{};
}

bool IsVersion7OrLater(WindowsVersion version) {
  return version.major > 6 || (version.major == 6 && version.minor > 0);
}

bool AnimationDisabledFor(bool remoteSession, WindowsVersion version, int screenHeight, int cpuMhz) {
  const bool atLeastXp = version.major > 5 || (version.major == 5 && version.minor >= 1);
  // The lower bound keeps GetCpuMhz's failure results, -1 and 0, from switching animations off.
  return (remoteSession && atLeastXp) || screenHeight < 701 || (cpuMhz >= 1 && cpuMhz <= 600);
}

}  // namespace htmlui

bool IsWindows7OrLater() { return htmlui::IsVersion7OrLater(htmlui::CurrentWindowsVersion()); }

bool IsWow64() {
  using IsWow64ProcessFunction = BOOL (*)(HANDLE, BOOL*);
  // Looked up at run time, so a kernel32 without the function yields false.
  HMODULE kernel = GetModuleHandleW(u"kernel32.dll");
  FARPROC found = kernel != nullptr ? GetProcAddress(kernel, "IsWow64Process") : nullptr;
  if (found == nullptr) {
    return false;
  }
  BOOL wow64 = FALSE;
  const auto isWow64Process = reinterpret_cast<IsWow64ProcessFunction>(found);
  // -1 is the pseudo-handle for the current process, which needs no closing.
  return isWow64Process(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)), &wow64) && wow64;
}

int GetCpuMhz() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return -1;
  }
  DWORD mhz = 0;
  DWORD size = sizeof mhz;
  DWORD type = 0;
  const LSTATUS status = RegQueryValueExW(key, u"~MHz", nullptr, &type, reinterpret_cast<LPBYTE>(&mhz), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_DWORD ? static_cast<int>(mhz) : 0;
}

bool IsAnimationDisabled() {
  static const int cpuMhz = GetCpuMhz();
  return htmlui::AnimationDisabledFor(GetSystemMetrics(SM_REMOTESESSION) != 0, htmlui::CurrentWindowsVersion(),
                                      GetSystemMetrics(SM_CYSCREEN), cpuMhz);
}
