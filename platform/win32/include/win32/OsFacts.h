#pragma once

// What the machine says about its system: version, product type, 64-bit Windows (the program being a
// 32-bit program, it then runs under WOW64), remote session and fail-safe start. The facts live in the
// prefix's registry, so every process of a prefix gets the same answers; unset, the machine is a 64-bit
// Windows 10 workstation.

#include <string>

#include "crt/WinTypes.h"

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize = 0;
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  WCHAR szCSDVersion[128] = {};
};

struct OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize = 0;
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  WCHAR szCSDVersion[128] = {};
  WORD wServicePackMajor = 0;
  WORD wServicePackMinor = 0;
  WORD wSuiteMask = 0;
  BYTE wProductType = 0;
  BYTE wReserved = 0;
};

inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
inline constexpr BYTE VER_NT_WORKSTATION = 1;
inline constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
inline constexpr BYTE VER_NT_SERVER = 3;

namespace win32 {

struct OsFacts {
  DWORD majorVersion = 10;
  DWORD minorVersion = 0;
  DWORD buildNumber = 19045;
  std::u16string servicePack;  // "Service Pack 1"; its number is read from it
  BYTE productType = VER_NT_WORKSTATION;
  bool is64BitWindows = true;
  bool remoteSession = false;
  int cleanBoot = 0;  // 1 fail-safe, 2 fail-safe with network
};

OsFacts CurrentOsFacts();

// Writes the facts into the prefix's registry for its lifetime and puts the previous ones back.
// Throws std::runtime_error, the previous facts back in place, when the registry does not take them all.
class ScopedOsFacts {
 public:
  explicit ScopedOsFacts(const OsFacts& facts);
  ~ScopedOsFacts();
  ScopedOsFacts(const ScopedOsFacts&) = delete;
  ScopedOsFacts& operator=(const ScopedOsFacts&) = delete;

 private:
  OsFacts previous_;
};

}  // namespace win32

// Takes an OSVERSIONINFOW or OSVERSIONINFOEXW, told apart by dwOSVersionInfoSize.
BOOL GetVersionExW(OSVERSIONINFOW* info);
BOOL GetVersionExW(OSVERSIONINFOEXW* info);
// The major version in the low byte, the minor version in the next, the build number in the high word.
DWORD GetVersion();
BOOL IsWow64Process(HANDLE process, BOOL* wow64);
