#include <cstdint>
#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "registry/Registry.h"
#include "suite/base/Base.h"

namespace {

constexpr DWORD kVersionTextLength = 64;

std::u16string ReadVersionText(HKEY key, LPCWSTR name) {
  std::vector<char16_t> text(kVersionTextLength + 1, u'\0');
  DWORD type = 0;
  DWORD size = kVersionTextLength * sizeof(char16_t);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  return text.data();
}

// The number at `at` up to the next non-digit; `at` then stands behind the dot that follows it.
DWORD NextNumber(const std::u16string& text, size_t& at) {
  uint64_t number = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9' && number <= UINT32_MAX; ++at) {
    number = number * 10 + (text[at] - u'0');
  }
  if (at < text.size() && text[at] == u'.') {
    ++at;
  }
  return static_cast<DWORD>(number);
}

}  // namespace

// Newer browsers keep their real version in "svcVersion"; "Version" then names an old one for old callers.
DWORD basGetIeVersion(DWORD* major, DWORD* minor, BOOL view64) {
  HKEY key = nullptr;
  const REGSAM access = KEY_READ | (view64 != FALSE ? KEY_WOW64_64KEY : 0);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Internet Explorer", 0, access, &key) != ERROR_SUCCESS) {
    return ERROR_FILE_NOT_FOUND;
  }
  std::u16string version = ReadVersionText(key, u"svcVersion");
  if (version.empty()) {
    version = ReadVersionText(key, u"Version");
  }
  RegCloseKey(key);
  if (version.empty() || version[0] < u'0' || version[0] > u'9') {
    return ERROR_FILE_NOT_FOUND;
  }
  size_t at = 0;
  const DWORD majorNumber = NextNumber(version, at);
  const DWORD minorNumber = NextNumber(version, at);
  if (major != nullptr) {
    *major = majorNumber;
  }
  if (minor != nullptr) {
    *minor = minorNumber;
  }
  return ERROR_SUCCESS;
}
