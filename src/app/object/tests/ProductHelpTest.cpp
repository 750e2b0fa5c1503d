// The help on the started application: the use is counted through the main window, the online help is one frame
// of the application replaced by each request, and the offline help opens the help file's start topic.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/runtime/UiStats.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/ZmDlg_Chromium.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/KeptFrame.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "shell/HtmlHelp.h"
#include "suite/settings/Settings.h"
#include "win32/Window.h"

namespace {

constexpr const char16_t* kHelpPage = u"IDR_HTM_DIALOG_HELP";

class HelpTest : public apptest::Zm5_AppTest {
 protected:
  // The recorded help calls are not part of the application object, so they are cleared before and
  // after each test to keep one test's calls out of another's count.
  HelpTest() { shell::ClearHtmlHelp(); }
  ~HelpTest() override { shell::ClearHtmlHelp(); }

  // The ASSERTs end only this helper, not the test that calls it. The window handle is checked
  // last because both the use count and the offline help depend on a main window.
  void StartWithMainWindow() {
    std::u16string commandLine = u"/NOGUI";
    app_->m_lpCmdLine = commandLine.data();
    ASSERT_TRUE(app_->InitInstance());
    app_->MainWindow()->ShowAndActivate();
    ASSERT_NE(apptest::Context(*app_).MainWindowHandle(), nullptr);
  }
  // A true result says only that the command was handled. It is true as well for a refused address
  // and for offline help without a main window, so each test has to check the effect separately.
  void Run(std::u16string_view text) {
    ZmHtm_Command command(text, nullptr);
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command));
  }
  // Null when no help frame is kept, and also when the kept frame is of another class, because of
  // the dynamic_cast.
  ZmDlg_Chromium* HelpFrame() const { return dynamic_cast<ZmDlg_Chromium*>(apptest::KeptFrame(*app_, kHelpPage)); }
  static std::u16string AddressOf(ZmDlg_Chromium& frame) {
    const char16_t* url = frame.GetElementW(u"help_browser").get_attribute("url");
    // A string cannot be built from a null pointer, so a missing attribute becomes a marker that
    // equals no expected address and shows up readably in a failure.
    return url != nullptr ? url : u"<none>";
  }
  static std::u16string TitleOf(HWND window) {
    WCHAR title[256] = {};
    GetWindowTextW(window, title, 256);
    return title;
  }
  // The address of element 202, which the help opens when its command names no acceptable address
  // of its own.
  static std::u16string HelpElementAddress() {
    std::u16string url;
    BuildIpmRequestUrl(url, 202);
    return url;
  }
};

TEST_F(HelpTest, EachOnlineHelpReplacesTheFrameBeforeAndCountsItsUse) {
  StartWithMainWindow();
  // Built while the main window is the frame the user sees, as it is again once the earlier help has gone.
  const std::u16string helpElementAddress = HelpElementAddress();
  // The counter may already hold earlier uses, so the test compares differences from this value: 1
  // after the first help, 2 after the second.
  const uint32_t counted = PendingUiCount(UiCounter::kHelpOpened);
  Run(u"app:help:`https://help.example/start`");
  ZmDlg_Chromium* first = HelpFrame();
  ASSERT_NE(first, nullptr);
  // Only the handle may be used after the next request, since that request destroys the object
  // behind the pointer.
  const HWND firstWindow = first->GetSafeHwnd();
  ASSERT_TRUE(IsWindow(firstWindow));
  EXPECT_EQ(TitleOf(firstWindow), htmlui::LanguageString(8349));
  EXPECT_EQ(AddressOf(*first), u"https://help.example/start");
  EXPECT_EQ(PendingUiCount(UiCounter::kHelpOpened) - counted, 1u);

  Run(u"app:help");
  ZmDlg_Chromium* second = HelpFrame();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(IsWindow(firstWindow)) << "the earlier help's window went with its object";
  EXPECT_TRUE(IsWindow(second->GetSafeHwnd()));
  EXPECT_EQ(AddressOf(*second), helpElementAddress);
  EXPECT_EQ(PendingUiCount(UiCounter::kHelpOpened) - counted, 2u);
  EXPECT_TRUE(shell::RecordedHtmlHelpCalls().empty());
}

TEST_F(HelpTest, OnlyAWebAddressReplacesTheHelpsOwn) {
  StartWithMainWindow();
  const std::u16string helpElementAddress = HelpElementAddress();
  // The first three must be refused: a file address, a script address and a host name without a
  // scheme. The last shows that plain http is accepted as well as the https of the test above.
  for (const char16_t* argument :
       {u"`file:///C:/Windows/win.ini`", u"`javascript:alert(1)`", u"help.example", u"`http://help.example/start`"}) {
    Run(u"app:help:" + std::u16string(argument));
    ZmDlg_Chromium* frame = HelpFrame();
    ASSERT_NE(frame, nullptr);
    const bool web = std::u16string_view(argument).starts_with(u"`http");
    EXPECT_EQ(AddressOf(*frame), web ? u"http://help.example/start" : helpElementAddress) << crt::Utf16ToUtf8(argument);
  }
}

TEST_F(HelpTest, TheOfflineHelpShowsTheHelpFilesStartTopicOnlyWithAMainWindow) {
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/ShowOfflineHelpFallback", 1), 0u);
  // Run before the application has started its main window; the setting alone must not open the
  // help file.
  Run(u"app:help");
  EXPECT_TRUE(shell::RecordedHtmlHelpCalls().empty()) << "no main window yet";

  StartWithMainWindow();
  Run(u"app:help");
  const auto calls = shell::RecordedHtmlHelpCalls();
  // Two commands have run by now, but only the one after the start may have left a call.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].caller, GetDesktopWindow());
  EXPECT_EQ(calls[0].command, HH_DISPLAY_TOPIC);
  // In HTML Help a topic inside a compiled help file is named by the file's path, then "::" and
  // the topic's path.
  EXPECT_EQ(calls[0].file, app_->helpFilePath + u"::/About_zemro.html");
  const HWND viewer = FindWindowW(shell::kHtmlHelpViewerClass, nullptr);
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(IsWindowVisible(viewer)) << "shown when hidden";
  EXPECT_EQ(HelpFrame(), nullptr) << "no online help";
}

}  // namespace
