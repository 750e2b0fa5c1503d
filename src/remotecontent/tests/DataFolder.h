#pragma once

// The remote-content logs are written in the suite's data folder, which the installer records in the
// registry; tests record one in their machine prefix.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"

namespace remotecontenttest {

inline constexpr const char16_t* kDataFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro";

// The host path of a path inside the data folder ("\log\x.log").
inline std::filesystem::path InDataFolder(const std::u16string& path) {
  std::filesystem::path host;
  EXPECT_EQ(machine::MapWindowsPath(kDataFolder + path, host), 0u);
  return host;
}

// Records kDataFolder as the suite's data folder and makes its "log" folder.
inline void UseDataFolderWithLogFolder() {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string folder(kDataFolder);
  EXPECT_EQ(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
  std::filesystem::create_directories(InDataFolder(u"\\log"));
}

// The text of the page log's last line, after its time and " - ".
inline std::u16string LastLoggedText() {
  std::ifstream file(InDataFolder(u"\\log\\HtmlRemoteContent.log"), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  std::u16string text(bytes.size() / 2, u'\0');
  std::copy_n(bytes.data(), text.size() * 2, reinterpret_cast<char*>(text.data()));
  if (text.ends_with(u'\n')) {
    text.pop_back();
  }
  const std::u16string line = text.substr(text.rfind(u'\n') + 1);
  return line.substr(line.find(u" - ") + 3);
}

}  // namespace remotecontenttest
