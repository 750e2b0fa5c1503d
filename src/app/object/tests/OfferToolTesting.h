/*
 * Writes the setup folder's path to the registry and then copies the offer tool's executable into
 * the host directory that the path maps to, so a lookup through the registry value ends at a real
 * file.
 */
#pragma once

// The offer tool where the engine runs it for a user: in the setup folder the installation names.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"

namespace apptest {

inline constexpr const char16_t* kSetupFolder = u"C:\\Program Files\\ZEMRO Software\\Zemro\\setup";

inline void InstallOfferTool() {
  const std::u16string setup = kSetupFolder;
  HKEY key = nullptr;
  // A failed ASSERT returns from this function only; the calling test goes on unless it checks for
  // the failure itself.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size in bytes includes the terminating null, as REG_SZ data needs: a path of n characters
  // takes (n + 1) * 2 bytes.
  EXPECT_EQ(RegSetValueExW(key, u"SetupFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(setup.c_str()),
                           static_cast<DWORD>((setup.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
  std::filesystem::path host;
  ASSERT_EQ(machine::MapWindowsPath(setup, host), 0u);
  std::filesystem::create_directories(host);
  std::filesystem::copy_file(ZM_OFFER_TOOL, host / "kdwOfferTool.exe",
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace apptest
