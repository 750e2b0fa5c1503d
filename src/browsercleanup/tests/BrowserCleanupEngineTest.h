#pragma once

// An installation in a temporary prefix (program and data folders in the registry) with the simulated engine
// loaded and handed to the process's scanner, and the request the engine's clean-up service last received.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/tests/SimulatedEngineTest.h"
#include "browsercleanup/ScanBrowsers.h"
#include "enginesim/testing/BrowserProfiles.h"
#include "registry/Registry.h"

namespace bcutest {

using browsercleanup::JsonTree;

inline constexpr const char16_t* kDataFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro";

class BrowserCleanupEngineTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    SetInstallationFolder(u"ProgramFolder", apptest::kProgramFolder);
    SetInstallationFolder(u"DataFolder", kDataFolder);
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    scanner_ = bcu::GetScanBrowsers();
    scanner_->UseEngine(engine_.core());
    scanner_->SetResult({});
  }
  // The process's scanner outlives the test's engine.
  void TearDown() override {
    scanner_->SetResult({});
    scanner_->UseEngine(nullptr);
    scanner_->UseTasks(nullptr);
    SimulatedEngineTest::TearDown();
  }

  static void SetInstallationFolder(const char16_t* name, const std::u16string& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              0);
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
              0);
    RegCloseKey(key);
  }
  // The fixture's Chrome and Firefox profiles, the protector, and the seeded backend table that rates them.
  static void BuildProfiles() {
    enginesim::testing::BrowserProfiles::Build();
    const std::filesystem::path table = Host(std::u16string(kDataFolder) + u"\\enginesim\\browsercleanup.json");
    std::filesystem::create_directories(table.parent_path());
    std::filesystem::create_directories(Host(std::u16string(kDataFolder) + u"\\log"));
    std::filesystem::copy_file(std::filesystem::path(ZM_PREFIX_SEED) /
                                   "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim/browsercleanup.json",
                               table);
  }
  static std::filesystem::path Host(const std::u16string& windowsPath) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
    return host;
  }
  std::string LastRequest() const {
    return enginesim::ReadJournal(
        reinterpret_cast<enginesim::JournalFunction>(GetProcAddress(control_, enginesim::kLastJsonRequestExport)));
  }

  Zm5_EngineInterfaces engine_;
  std::shared_ptr<bcu::ScanBrowsers> scanner_;
};

}  // namespace bcutest
