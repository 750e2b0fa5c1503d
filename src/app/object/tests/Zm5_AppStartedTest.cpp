// What the started application does with its main window open: the tray's follow-ups and the developer words that
// wait for the pages.

#include <string>

#include <gtest/gtest.h>

#include "app/object/HtmlSetupState.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/TrayRequestRecorder.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "suite/settings/Settings.h"
#include "win32/testing/MessagePump.h"

namespace {

using apptest::TrayRequests;

class Zm5_AppStartedTest : public apptest::Zm5_AppTest {
 protected:
  void StartWithMainWindow() {
    std::u16string commandLine = u"/NOGUI";
    app_->m_lpCmdLine = commandLine.data();
    ASSERT_TRUE(app_->InitInstance());
    app_->MainWindow()->ShowAndActivate();
    win32::testing::DispatchPending();
  }
  bool LogoMarked() const {
    const htmlayout::dom::element body = app_->MainWindow()->GetRootElement().find_first(u"body");
    return body.is_valid() && body.get_attribute("localized_logo") != nullptr;
  }
};

// The tray follows the engine's state changes; a change of the localized-logo setting among them shows in the main
// window's document.
TEST_F(Zm5_AppStartedTest, AChangeOfTheLocalizedLogoSettingReachesTheMainWindow) {
  StartWithMainWindow();
  ASSERT_FALSE(LogoMarked());
  for (const int32_t use : {1, 0}) {
    ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseLocalizedLogo", use), 0u);
    apptest::Context(*app_).BroadcastNotification(AppEvent::kStatusChanged, 0);
    win32::testing::DispatchPending();
    EXPECT_EQ(LogoMarked(), use != 0) << use;
  }
}

// Once the pages are ready the behaviour shield's question passes its gate, as the engine's own does.
TEST_F(Zm5_AppStartedTest, TheBehaviourShieldsQuestionReachesItsHandler) {
  StartWithMainWindow();
  ASSERT_TRUE(app_->Html().htmlReady);
  TrayRequests().clear();
  apptest::TrayProcedure() = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      app_->TrayIcon().GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&apptest::RecordTrayRequest)));
  int32_t developer = 1;
  apptest::Context(*app_).Core()->SetUIValue(u"developer", &developer, sizeof developer);
  ZmHtm_Command command(u"frame:test_behavior_question", nullptr, app_->MainWindow());
  EXPECT_TRUE(app_->MainWindow()->HandleHtmlCommand(command));
  ASSERT_EQ(TrayRequests().size(), 1u);
  EXPECT_EQ(TrayRequests()[0].message, 0x83F6u);
  EXPECT_EQ(TrayRequests()[0].page, u"IDR_HTM_DIALOG_ALERT_BEHAVIOR_SH");
}

}  // namespace
