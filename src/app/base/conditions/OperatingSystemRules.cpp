/*
 * Answers two separate questions about Windows, one from the version record and one from a
 * registry text. Nothing is kept between calls, and a failed read makes either answer false.
 */
#include "app/base/conditions/OperatingSystemRules.h"

#include <string_view>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "registry/Registry.h"
#include "suite/common/DepOs.h"
#include "win32/OsFacts.h"

namespace {

constexpr DWORD kProductTypeBufferSize = 520;

bool IsServerProductType(BYTE productType) {
  return productType == VER_NT_DOMAIN_CONTROLLER || productType == VER_NT_SERVER;
}

std::u16string ReadProductType() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\ProductOptions", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return {};
  }
  char16_t text[kProductTypeBufferSize / sizeof(char16_t)] = {};
  // Offers 518 of the 520 bytes. Registry text may come without a terminator, and the zero left in
  // the last character then ends it.
  DWORD size = kProductTypeBufferSize - sizeof(char16_t);
  const LSTATUS status = RegQueryValueExW(key, u"ProductType", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? std::u16string(text) : std::u16string();
}

}  // namespace

bool IsAutoSandboxSupported() {
  OSVERSIONINFOEXW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version) || IsServerProductType(version.wProductType)) {
    return false;
  }
  if (version.dwMajorVersion == 5 && version.dwMinorVersion == 0) {
    return false;
  }
  if (version.dwMajorVersion == 5 && version.dwMinorVersion == 1 && version.wServicePackMajor < 2) {
    return false;
  }
  // Version 5.1 with service pack 2 gets here and passes only on a 32-bit system; 6.0 passes
  // without that question.
  return version.dwMajorVersion > 5 || !dep_osIsWin64();
}

bool IsServerSystem() {
  const std::u16string productType = ReadProductType();
  return crt::EqualsIgnoreAsciiCase(productType, u"ServerNT") || crt::EqualsIgnoreAsciiCase(productType, u"LanmanNT");
}
