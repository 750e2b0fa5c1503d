// Writes `count` values named "<tag>-<n>" into HKEY_CURRENT_USER\Software\Concurrent of the prefix given as
// the first argument, one RegSetValueExW each, for the test that runs two of these at once.

#include <cstdlib>
#include <string>

#include "crt/Utf.h"
#include "machine/Prefix.h"
#include "registry/Registry.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    return 2;
  }
  machine::SetPrefixRoot(argv[1]);
  const std::string tag = argv[2];
  const int count = std::atoi(argv[3]);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Concurrent", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != 0) {
    return 3;
  }
  for (int index = 0; index < count; ++index) {
    const std::u16string name = crt::Utf8ToUtf16(tag + "-" + std::to_string(index));
    const DWORD number = static_cast<DWORD>(index);
    if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number) != 0) {
      return 4;
    }
  }
  RegCloseKey(key);
  return 0;
}
