// Started by the tests inside a prefix: prints the system facts this process is given, on one line.

#include <cstdio>

#include "win32/Win32.h"

int main() {
  OSVERSIONINFOEXW version;
  version.dwOSVersionInfoSize = sizeof version;
  BOOL wow64 = FALSE;
  if (!GetVersionExW(&version) || !IsWow64Process(GetCurrentProcess(), &wow64)) {
    return 1;
  }
  std::printf("%u.%u.%u type %u wow64 %d remote %d cleanboot %d\n", version.dwMajorVersion, version.dwMinorVersion,
              version.dwBuildNumber, version.wProductType, wow64, GetSystemMetrics(SM_REMOTESESSION),
              GetSystemMetrics(SM_CLEANBOOT));
  return 0;
}
