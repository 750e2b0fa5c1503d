#pragma once

// The software updater's page behaviour with the simulated software-health service and engine, for the tests of
// its commands and toasters: the installation's folders recorded (the page's click-stream journal lives there), the
// service's journal kept in a file, the manual clock at a fixed time, the UI log set up, and the host recording.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingPatchMgmtHost.h"
#include "SimulatorProcess.h"
#include "crt/Clock.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "shell/Shell.h"
#include "suite/common/SuiteFolders.h"
#include "suite/log/LogModule.h"
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"
#include "win32/testing/MessagePump.h"

namespace patchmgmt::testing {

namespace fs = std::filesystem;

inline constexpr int64_t kNow = 1700000000;
inline constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ULL;
inline constexpr char16_t kCommonModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll";
inline constexpr char16_t kUiLog[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ZemroUI.log";
inline constexpr char16_t kUpdater[] = u"C:\\Program Files\\Photo Viewer\\update.exe";
inline constexpr char16_t kServiceJournal[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\journal.txt";

inline fs::path Host(const std::u16string& path) {
  fs::path host;
  EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
  return host;
}

inline std::string ReadFile(const std::u16string& path) {
  std::ifstream in(Host(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The installation's folders as the suite's set-up records them, before the page opens its journal there, and the
// service's journal file, which the service keeps when it finds it.
struct InstalledFolders {
  InstalledFolders() {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const auto& [name, value] : {std::pair{u"ProgramFolder", u"C:\\Program Files\\ZEMRO Software\\Zemro"},
                                      std::pair{u"DataFolder", u"C:\\ProgramData\\ZEMRO Software\\Zemro"}}) {
      const std::u16string text = value;
      EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
    fs::create_directories(Host(fsGetZemroDataPath()));
    fs::create_directories(Host(kServiceJournal).parent_path());
    std::ofstream(Host(kServiceJournal)).flush();
  }
};

// The program's clock at kNow.
struct FixedTime {
  explicit FixedTime(crt::ManualClock& clock) { clock.SetSystemFileTime((kNow + kSecondsFrom1601To1970) * 10000000); }
};

class PageWithServiceTest : public ::testing::Test {
 protected:
  PageWithServiceTest() {
    host_.core = &engine_.Core();
    host_.behavior = &page_;
    host_.mainWindow = reinterpret_cast<HWND>(0x1234);
    shell::ClearRecordedShellExecutes();
    EXPECT_EQ(kdw::log::detail::AcquireLogModule()->SetupFile(kUiLog, 0, true), 0u);
  }
  ~PageWithServiceTest() override {
    // Its window would want painting for ever.
    if (page_.IsUpdateDialogOpen()) {
      page_.UpdateDialog().DestroyWindow();
    }
    htmlui::ResourceModules().common.Free();
    win32::testing::DiscardPending();
  }

  void Service(const std::string& line) { ASSERT_EQ(service_.command(line), "ok") << line; }
  void Journaled(const std::string& line) { Service("wait-journal " + line); }
  void Connect() {
    page_.Connect(false);
    ASSERT_TRUE(page_.IsConnected());
  }
  // Lists the product with its properties, as the service knows it once connected.
  void Product(const std::string& id, const std::vector<std::pair<std::string, std::string>>& properties) {
    ids_ += " " + id;
    Service("ids" + ids_);
    for (const auto& [name, value] : properties) {
      page_.GetRpuClient()->updateProductProperty(id.c_str(), name.c_str(), value.c_str());
    }
  }
  // Runs "behavior:ZmBehav_PagePatchMgmt:<verb>"; answers whether the behaviour took it.
  bool Verb(const std::u16string& verb) {
    ZmHtm_Command command(u"behavior:ZmBehav_PagePatchMgmt:" + verb);
    return page_.OnHtmCommand(command);
  }
  int32_t Setting(LPCWSTR url) {
    int32_t value = -1;
    engine_.Core().GetPropertyInt(url, &value);
    return value;
  }
  static std::string Clickstream() { return ReadFile(std::u16string(fsGetZemroDataPath()) + u"\\clickstream.log"); }
  static std::string UiLog() { return ReadFile(kUiLog); }
  static void InstallUpdater() {
    fs::create_directories(Host(kUpdater).parent_path());
    std::ofstream(Host(kUpdater)) << "updater";
  }
  void LoadCommonModule() {
    fs::create_directories(Host(kCommonModule).parent_path());
    fs::copy_file(ZM_COMMON_MODULE, Host(kCommonModule), fs::copy_options::overwrite_existing);
    ASSERT_EQ(htmlui::ResourceModules().common.Load(kCommonModule), 0u);
  }

  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  InstalledFolders folders_;
  zsp::rpc::testing::SimulatorProcess service_{prefix_.Root().string()};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  // Before the page, which takes the time it is made as its last toaster request's.
  FixedTime fixedTime_{clock_};
  htmlui::testing::RecordingApp app_;
  RecordingPatchMgmtHost host_;
  ZmBehav_PagePatchMgmt page_{host_};
  std::string ids_;
};

}  // namespace patchmgmt::testing
