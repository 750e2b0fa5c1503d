/*
 * Opens the product's registry key, reads one text value into a fixed buffer and closes the key
 * again.
 */
#include "remotecontent/requests/ProductRegistryString.h"

#include <array>

#include "crt/ErrorCodes.h"
#include "registry/Registry.h"

namespace {

constexpr size_t kCapacity = 256;

std::u16string ReadValue(HKEY key, const char16_t* name) {
  std::array<char16_t, kCapacity> value{};
  DWORD type = REG_NONE;
  DWORD bytes = sizeof value;
  // "abc" takes 8 bytes, so element 3 must be the terminator. Checking the size first keeps that
  // index from running below zero, and a value over 512 bytes already fails the query.
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(value.data()), &bytes) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ) || bytes < sizeof(char16_t) || bytes % sizeof(char16_t) != 0 ||
      value[bytes / sizeof(char16_t) - 1] != u'\0') {
    return {};
  }
  return value.data();
}

}  // namespace

int32_t ReadProductRegistryString(const char16_t* name, std::u16string& text) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return 0;
  }
  text = ReadValue(key, name);
  RegCloseKey(key);
  return 0;
}
