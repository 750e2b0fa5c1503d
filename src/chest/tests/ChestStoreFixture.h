#pragma once

// A machine prefix with the chest folder "C:\Chest", the suite's log in "C:\log.txt", the project clock stepped by
// hand and the machine's shared objects, for the chest store's tests.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "chest/store/ChestStore.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "shell/MachineObjects.h"
#include "suite/aux/IkdwObjectList.h"
#include "suite/log/LogModule.h"

namespace chest_testing {

inline constexpr const char16_t* kFolder = u"C:\\Chest";

class ChestStoreFixture : public ::testing::Test {
 protected:
  ChestStoreFixture() : useClock_(clock_) { kdw::log::detail::AcquireLogModule()->SetupFile(u"C:\\log.txt", 0, false); }

  static std::filesystem::path Host(const std::u16string& windowsPath) {
    std::filesystem::path host;
    if (machine::MapWindowsPath(windowsPath, host) != 0) {
      ADD_FAILURE() << "no host path";
    }
    return host;
  }

  static void WriteFile(const std::u16string& windowsPath, const std::string& bytes) {
    std::filesystem::create_directories(Host(windowsPath).parent_path());
    std::ofstream(Host(windowsPath), std::ios::binary) << bytes;
  }

  static std::string ReadFile(const std::u16string& windowsPath) {
    std::ifstream file(Host(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  // Where the suite keeps its data, and so its temporary folder "<folder>\\Temp".
  static void RecordDataFolder(const std::u16string& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  static std::string Log() { return ReadFile(u"C:\\log.txt"); }

  // A root value of the index on disk.
  static std::u16string IndexValue(const char16_t* name) {
    IkdwObjectList list(u"ChestEntry", (std::u16string(kFolder) + u"\\index.xml").c_str());
    std::array<char16_t, 64> value{};
    list.GetValue(name, value.data(), static_cast<DWORD>(value.size()), u"<none>");
    return value.data();
  }

  static std::u16string DataFile(DWORD number) { return chestDataFilePath(number); }

  machine::TemporaryPrefix prefix_;
  shell::MachineObjects objects_;
  crt::ManualClock clock_;
  crt::ScopedClock useClock_;
};

}  // namespace chest_testing
