#pragma once

// The application object of Zm5_AppFixture with the packed common and English modules in its program folder,
// and what its tests look at: the engine's journal, the tray window's events, the popups, the cookie file.

#include <filesystem>
#include <string>
#include <vector>

#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "app/tests/SimulatedEngineTest.h"
#include "crt/Clock.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/ZmPopupManager.h"
#include "win32/Messages.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace apptest {

class Zm5_AppTest : public Zm5_AppFixture {
 public:
  std::string JournalText() const { return Journal(); }
  size_t QueuedPopups() const { return apptest::Services(*app_).GetToasterManager()->QueuedCount(); }
  Zm5_App& App() const { return *app_; }
  // The threads waiting on the manual clock now.
  size_t ClockWaiters() { return clock_.WaiterCount(); }
  bool CookieFileSaved() const {
    std::filesystem::path host;
    return machine::MapWindowsPath(u"C:\\Users\\user\\AppData\\Roaming\\ZEMRO Software\\Zemro\\Cache\\HTMLayout.xml",
                                   host) == 0 &&
           std::filesystem::exists(host);
  }

 protected:
  explicit Zm5_AppTest(bool withEngine = true) : Zm5_AppFixture(withEngine) { InstallResourceModules(); }
  ~Zm5_AppTest() override {
    app_.reset();
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    for (ResDLL* module : {static_cast<ResDLL*>(&modules.language), &modules.common, &modules.vorar,
                           static_cast<ResDLL*>(&modules.theme)}) {
      module->Free();
    }
    htmlui::SetUiLanguageId(1033);
    // The start posts to its tray window; what the test left must not reach the next one.
    win32::testing::DiscardPending();
  }

  // The common module and the English language module the build packs.
  void InstallResourceModules() const {
    const std::filesystem::path packed = ZM_PACKED_PROGRAM_FOLDER;
    std::filesystem::copy_file(packed / "CommonRes.dll", HostProgramFolder() / "CommonRes.dll");
    InstallLanguage(1033);
  }
  // Dialogs run on the packed pages, as the started application runs them.
  static void LoadCommonModule() { EXPECT_EQ(htmlui::ResourceModules().common.Load(u"CommonRes.dll"), 0u); }
  void InstallLanguage(int language) const {
    const std::filesystem::path folder = HostProgramFolder() / std::to_string(language);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(ZM_PACKED_PROGRAM_FOLDER) / "1033" / "UILangRes.dll",
                               folder / "UILangRes.dll");
  }

  std::filesystem::path HostProgramFolder() const {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(apptest::kProgramFolder, host), 0u);
    return host;
  }
  void ClearJournal() const {
    reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(control_, enginesim::kClearJournalExport))();
  }
  bool Contains(const std::string& text, const std::string& part) const { return text.find(part) != std::string::npos; }

  // The event codes posted to the tray window since the last look.
  std::vector<WPARAM> TrayEvents() const {
    std::vector<WPARAM> codes;
    MSG message{};
    while (PeekMessageW(&message, app_->TrayIcon().GetSafeHwnd(), WM_APP, WM_APP, PM_REMOVE)) {
      codes.push_back(message.wParam);
    }
    return codes;
  }
  // Lets a running check's waits for the extensions' answer time out (a second, then four more behind the progress
  // dialog); the application waits for the check's end when it goes. The clock has not moved since the check
  // started.
  void FinishMobileSecurityCheck() {
    const uint64_t start = clock_.TickCount();
    clock_.WaitForWaiterUntil(start + 1000);
    clock_.Advance(1000);
    clock_.WaitForWaiterUntil(start + 5000);
    clock_.Advance(4000);
  }
};

class Zm5_AppWithoutEngineTest : public Zm5_AppTest {
 protected:
  Zm5_AppWithoutEngineTest() : Zm5_AppTest(false) {}
};

// The texts of the message boxes shown since the recorders were last cleared.
inline std::vector<std::u16string> BoxTexts() {
  std::vector<std::u16string> texts;
  for (const win32::MessageBoxCall& box : win32::RecordedMessageBoxes()) {
    texts.push_back(box.text);
  }
  return texts;
}

// An HTML window of the application with a plain window of its own.
class PlainHtmlWindow final : public ZmHtm_Base {
 public:
  PlainHtmlWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"broadcast test window";
    RegisterClassExW(&windowClass);
    window_ =
        CreateWindowExW(0, windowClass.lpszClassName, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~PlainHtmlWindow() override { DestroyWindow(window_); }
  HWND GetHwnd() const override { return window_; }

 private:
  HWND window_ = nullptr;
};

}  // namespace apptest
