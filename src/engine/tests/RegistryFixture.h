#pragma once

// Writing and removing the installation keys of HKEY_LOCAL_MACHINE in a test prefix.

#include <string>

#include <gtest/gtest.h>

#include "registry/Registry.h"

namespace enginetest {

inline constexpr const char16_t* kCurrentInstallKey = u"Software\\ZEMRO Software\\Zemro";

inline void SetRegistryText(REGSAM view, const std::u16string& subKey, const std::u16string& name,
                            const std::u16string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr),
      0);
  EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
            0);
  RegCloseKey(key);
}

// The seed's installation key lives in the program's own (32-bit) view.
inline void RemoveSeededInstallKey() { ASSERT_EQ(RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kCurrentInstallKey, 0, 0), 0); }

}  // namespace enginetest
