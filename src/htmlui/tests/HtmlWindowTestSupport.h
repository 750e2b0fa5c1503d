#pragma once

// An application with a main window that carries its own page, and HTML windows in child windows of it,
// inside a fresh machine prefix with the test resource modules: the routes of commands and the engine's
// notifications can be watched from here.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "hlengine/ElementApi.h"
#include "hlengine/WindowApi.h"
#include "htmlui/ZmApp.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CWnd.h"
#include "notify/core/CMessage.h"
#include "shell/Shell.h"
#include "win32/MessageQueue.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace htmlui::testing {

struct SeenEvent {
  UINT code = 0;
  HELEMENT target = nullptr;
  UINT_PTR reason = 0;
};

// Keeps the behaviour events that reach the window level after the routing (the bubbling phase).
template <typename Base>
class EventRecorder : public Base {
 public:
  using Base::Base;
  BOOL handle_event(HELEMENT, BEHAVIOR_EVENT_PARAMS& params) override {
    if ((params.cmd & SINKING) != 0) {
      return FALSE;
    }
    events.push_back({params.cmd & ~HANDLED, params.heTarget, params.reason});
    if ((params.cmd & ~HANDLED) == kGroupMessageEvent) {
      const auto& message = *reinterpret_cast<const CMessage*>(params.reason);
      messages.push_back({message.Type(), std::any_cast<int>(message.Payload())});
    }
    return FALSE;
  }
  std::vector<UINT_PTR> ReasonsOf(UINT code) const {
    std::vector<UINT_PTR> reasons;
    for (const SeenEvent& event : events) {
      if (event.code == code) {
        reasons.push_back(event.reason);
      }
    }
    return reasons;
  }
  std::vector<SeenEvent> events;
  // Type and payload of the queued messages delivered.
  std::vector<std::pair<int, int>> messages;
};

// The application's main window: it carries its page on its own window, as the program's main window does.
class TestMainWindow : public CWnd, public ZmHtm_Base {
 public:
  TestMainWindow() { CreateEx(0, nullptr, u"main", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr); }
  ~TestMainWindow() override { DestroyWindow(); }

  HWND GetHwnd() const override { return m_hWnd; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    BOOL handled = FALSE;
    const LRESULT answer = HTMLayoutProcND(m_hWnd, message, wParam, lParam, &handled);
    if (handled) {
      return answer;
    }
    if (message == WM_USER + 100 || (message >= WM_APP && message <= WM_APP + 12)) {
      privateMessages.push_back(message);
      return kPrivateMessageAnswer;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  bool HandleHtmlCommand(ZmHtm_Command& command) override {
    handledCommands.push_back(command.Text());
    return handleAnswer;
  }

  static constexpr LRESULT kPrivateMessageAnswer = 7;
  std::vector<std::u16string> handledCommands;
  std::vector<UINT> privateMessages;
  bool handleAnswer = true;
};

// An HTML window shown in a child window of the main window, the way dialogs show their page.
class TestHtmlWindow : public EventRecorder<ZmHtm_Base> {
 public:
  DWORD Show(std::string_view markup, HWND parent) {
    SetHtmlText(markup);
    return AttachHtml(u"", nullptr, true, parent);
  }
  // The root itself first, then its descendants.
  HELEMENT Find(std::u16string_view selector) const { return FindFirstMatchingDeep(GetRootElement(), selector); }
};

// The program folder of the prefix the build packs the resource modules into.
inline const std::filesystem::path kPackedProgramFolder =
    std::filesystem::path(ZM_PACKED_PREFIX) / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";

// The machine prefix holds the engine module the application probes and the test resource modules; the
// common module is loaded, the theme module is installed for the tests that load it.
class HtmlWindowTest : public ::testing::Test {
 protected:
  HtmlWindowTest() {
    std::filesystem::create_directories(programFolder_ / "themes");
    Install(std::filesystem::path(ZM_HTMLUI_TEST_MODULES) / "common.dll", "CommonRes.dll");
    Install(std::filesystem::path(ZM_HTMLUI_TEST_MODULES) / "theme.dll", "themes/ThemeRes.dll");
    Install(ZM_REMOTE_CACHE_MODULE, "kdwRemoteCache.dll");
    htmlui::ResourceModules().common.Load(u"CommonRes.dll");
    app_ = std::make_unique<RecordingApp>();
    app_->commandAnswer = true;
    mainWindow_ = std::make_unique<TestMainWindow>();
    app_->m_pMainWnd = mainWindow_.get();
    win32::ClearRecorders();
    shell::ClearRecordedShellExecutes();
  }
  ~HtmlWindowTest() override {
    app_->m_pMainWnd = nullptr;
    mainWindow_.reset();
    app_.reset();
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    modules.common.Free();
    modules.language.Free();
    modules.theme.Free();
    htmlui::SetUiLanguageId(1033);
    // Step messages and engine events left for windows that are gone must not reach the next test.
    win32::testing::DiscardPending();
  }

  void Install(const std::filesystem::path& from, const char* name) {
    std::filesystem::copy_file(from, programFolder_ / name);
  }
  void LoadTheme() {
    ASSERT_EQ(htmlui::ResourceModules().theme.Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\themes\\ThemeRes.dll"),
              0u);
  }

  // The common module the build packed from the program's own pages, in place of the test one.
  void UsePackedCommonModule() {
    htmlui::ResourceModules().common.Free();
    std::filesystem::remove(programFolder_ / "CommonRes.dll");
    std::filesystem::copy_file(kPackedProgramFolder / "CommonRes.dll", programFolder_ / "CommonRes.dll");
    htmlui::ResourceModules().common.Load(u"CommonRes.dll");
  }
  // With it the English module the build packed, with the program's own texts.
  void UsePackedModules() {
    UsePackedCommonModule();
    std::filesystem::create_directories(programFolder_ / "1033");
    Install(kPackedProgramFolder / "1033" / "UILangRes.dll", "1033/UILangRes.dll");
    htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
  }

  HWND MainHwnd() const { return mainWindow_->GetSafeHwnd(); }
  static std::u16string Attribute(HELEMENT element, const char* name) {
    const char16_t* value = htmlayout::dom::element(element).get_attribute(name);
    return value != nullptr ? std::u16string(value) : u"<absent>";
  }

  EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  std::filesystem::path programFolder_ = prefix_.ProgramFolder();
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  std::unique_ptr<RecordingApp> app_;
  std::unique_ptr<TestMainWindow> mainWindow_;
};

}  // namespace htmlui::testing
