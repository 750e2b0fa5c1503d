#pragma once

// The running application with the simulated engine, the program's packed pages and English texts, the suite's
// base-language module, its tray window and the manual clock; its user answers the consent and password prompts
// and message boxes as the gate tests' user does, and the reboot reminder as the test tells.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialogs/ZmDlg_RebootReminder.h"
#include "app/object/CTrayWnd.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "app/tests/SimulatedEngineTest.h"
#include "browser/testing/ResourcePak.h"
#include "crt/Clock.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/AppShutdown.h"
#include "notify/core/CSystemTray.h"
#include "registry/Registry.h"
#include "settings/tests/GateTestSupport.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "win32/Recorders.h"
#include "win32/testing/MessagePump.h"

namespace shieldstest {

// Answers the reboot reminder once its page shows: with `reminderVerb`, after choosing the delay
// `reminderChoice` ("postpone"); `whileReminderShows` runs first, inside the reminder's modal run.
class ShieldsApp : public gatetest::AnsweringApp {
 public:
  BOOL PumpMessage() override {
    AnswerReminder();
    return gatetest::AnsweringApp::PumpMessage();
  }

  std::u16string reminderVerb = u"restartnow";
  std::u16string reminderChoice;
  std::function<void()> whileReminderShows;
  int remindersShown = 0;

 private:
  void AnswerReminder() {
    const std::vector<ZmHtm_Base*> windows = HtmlWindows();
    auto* reminder = windows.empty() ? nullptr : dynamic_cast<ZmDlg_RebootReminder*>(windows.back());
    if (reminder == nullptr || reminder->GetSafeHwnd() == answered_ || !reminder->GetElementW(u"options").is_valid()) {
      return;
    }
    answered_ = reminder->GetSafeHwnd();
    ++remindersShown;
    if (whileReminderShows) {
      whileReminderShows();
    }
    if (!reminderChoice.empty()) {
      reminder->GetElementW(u"options").set_value(json::value(std::u16string_view(reminderChoice)));
    }
    ZmHtm_Command press(reminderVerb, nullptr, reminder);
    reminder->HandleHtmlCommand(press);
  }

  HWND answered_ = nullptr;
};

class ShieldsTest : public apptest::SimulatedEngineTest {
 protected:
  // `missingExport`: the engine export that fails while the application connects ("kdwGetFirewall").
  explicit ShieldsTest(const char* missingExport = nullptr) {
    Install(ZM_DATA_LIBRARY);
    if (missingExport != nullptr) {
      InjectFailure(missingExport, 5);
    }
    const std::filesystem::path host = HostProgramFolder();
    const std::filesystem::path packed = std::filesystem::path(ZM_PACKED_PROGRAM_FOLDER);
    std::filesystem::create_directories(host / "1033");
    std::filesystem::copy_file(ZM_HTMLUI_TEST_ENGINE, host / "HTMLayout.dll");
    browser::testing::InstallResourcePak();
    std::filesystem::copy_file(packed / "CommonRes.dll", host / "CommonRes.dll");
    std::filesystem::copy_file(packed / "kdhBaseLang.dll", host / "kdhBaseLang.dll");
    std::filesystem::copy_file(packed / "1033" / "UILangRes.dll", host / "1033" / "UILangRes.dll");
    RegisterProgramFolder();
    apptest::KeepDirectoryCountFromStarting();
    notify::SetShuttingDown(false);
    suite::util::ResetUtil();
    // The shields of a fresh installation: four providers waiting to start, their components installed.
    for (const char16_t* provider : {u"FileSystemShield", u"EmailShield", u"WebShield", u"AntiSpamShield"}) {
      SetProviderState(provider, 1);
    }
    for (const char16_t* component : {u"zis_shl_fil", u"zis_shl_web", u"zis_cmp_secdns"}) {
      InstallComponent(component);
    }
    app_ = std::make_unique<ShieldsApp>();
    EXPECT_TRUE(app_->ConnectEngine());
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    EXPECT_EQ(modules.common.Load((std::u16string(apptest::kProgramFolder) + u"\\CommonRes.dll").c_str()), 0u);
    EXPECT_EQ(modules.language.Load((std::u16string(apptest::kProgramFolder) + u"\\1033\\UILangRes.dll").c_str()), 0u);
    EXPECT_TRUE(app_->OwnerWindow().CreateHidden());
    EXPECT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
    win32::ClearRecorders();
  }
  ~ShieldsTest() override {
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    modules.common.Free();
    modules.language.Free();
    app_.reset();
    win32::testing::DiscardPending();
    win32::ClearRecorders();
    suite::util::ResetUtil();
    notify::SetShuttingDown(false);
  }

  // Where the installation's keys say the program lies, as the suite's libraries look it up: the shields' names
  // come from the base-language module there.
  static void RegisterProgramFolder() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string folder = apptest::kProgramFolder;
    EXPECT_EQ(RegSetValueExW(key, u"ProgramFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static std::filesystem::path HostProgramFolder() {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(apptest::kProgramFolder, host), 0u);
    return host;
  }
  void ClearJournal() const {
    reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(control_, enginesim::kClearJournalExport))();
  }
  bool Journaled(const std::string& line) const { return Journal().find(line) != std::string::npos; }
  static void SetEngineValue(const std::u16string& url, int32_t value) {
    ASSERT_EQ(kdw::settings::SetProperty(url.c_str(), value), 0u);
  }
  // A shield's provider with its state word (3 running, 0 stopped).
  static void SetProviderState(const std::u16string& name, int32_t state) {
    SetEngineValue(u"zemrocfg://enginesim/Providers/" + name, state);
  }
  static void InstallComponent(const std::u16string& component, int32_t extra = 0) {
    SetEngineValue(u"zemrocfg://enginesim/Components/" + component, extra);
  }
  int32_t ProviderEnabled(const std::u16string& name) const {
    int32_t value = -1;
    apptest::Context(*app_).Core()->GetProviderPropertyInt(
        name.c_str(), u"zemrocfg://***ProviderINI***/Common/ProviderEnabled", &value);
    return value;
  }
  void SetPassword(const char16_t* password) const {
    const auto set = reinterpret_cast<enginesim::SetSettingsPasswordFunction>(
        GetProcAddress(control_, enginesim::kSetSettingsPasswordExport));
    ASSERT_EQ(set(password), 0u);
  }
  HWND Tray() const { return app_->TrayIcon().GetSafeHwnd(); }
  // Lets `ms` pass on the clock and serves the timers that came due.
  void Pass(DWORD ms) {
    clock_.Advance(ms);
    win32::testing::DispatchPending();
  }
  // The event codes posted to the tray window since the last look.
  std::vector<WPARAM> TrayEvents() const {
    std::vector<WPARAM> codes;
    MSG message{};
    while (PeekMessageW(&message, Tray(), WM_APP, WM_APP, PM_REMOVE)) {
      codes.push_back(message.wParam);
    }
    return codes;
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  std::unique_ptr<ShieldsApp> app_;
};

}  // namespace shieldstest
