#include "app/object/AppTrayRequests.h"

#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialogs/ZfwDlg_Question.h"
#include "app/dialogs/ZmDlg_Alert.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "firewall/ZfwDlg_NetworkDetected.h"
#include "htmlui/dialogs/ZmHtm_DlgCountDown.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "notify/alerts/AlertHost.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

class AppTrayRequestsTest : public apptest::Zm5_AppFixture {
 protected:
  AppTrayRequests requests_{*app_};
};

TEST_F(AppTrayRequestsTest, EachKindRunsItsDialogModallyOnThePageAndAnswersItsResult) {
  int32_t kindRecord = 0;
  struct Case {
    uint32_t kind;
    const char* dialog;
  };
  const Case cases[] = {{kTrayDialogPlain, typeid(ZmHtm_Dialog).name()},
                        {kTrayDialogAlert, typeid(ZmDlg_Alert).name()},
                        {kTrayDialogRemoteContent, typeid(ZmHtm_DlgRemoteContent).name()},
                        {kTrayDialogFirewallQuestion, typeid(ZfwDlg_Question).name()},
                        {kTrayDialogNetworkDetected, typeid(ZfwDlg_NetworkDetected).name()},
                        {kTrayDialogAlertOther, typeid(ZmDlg_Alert).name()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::string ran;
    mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
      ran = typeid(dialog).name();
      dialog.EndDialog(static_cast<INT_PTR>(40 + c.kind));
    });
    TrayDialogRequest request{c.kind, u"IDR_HTM_DIALOG_ALERT", 1};
    if (c.kind == kTrayDialogAlert || c.kind == kTrayDialogAlertOther) {
      request.first = 3;
      request.second = reinterpret_cast<INT_PTR>(&kindRecord);
    }
    if (c.kind == kTrayDialogRemoteContent) {
      request.first = reinterpret_cast<INT_PTR>(u"res:remote.htm");
      request.second = reinterpret_cast<INT_PTR>(u"title");
    }
    EXPECT_EQ(requests_.RunRequestedDialog(request), static_cast<LRESULT>(40 + c.kind));
    EXPECT_EQ(hook.Runs(), 1);
    EXPECT_EQ(ran, c.dialog);
  }
}

TEST_F(AppTrayRequestsTest, AModelessDialogAnswersItsWindowAndGoesWhenClosed) {
  TrayDialogRequest request{kTrayDialogPlain, u"IDR_HTM_DIALOG_ALERT", 0};
  const HWND window = reinterpret_cast<HWND>(requests_.RunRequestedDialog(request));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(IsWindowVisible(window));
  DestroyWindow(window);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(AppTrayRequestsTest, TheCountDownDialogRunsOnTheText) {
  std::vector<std::string> ran;
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
    ran.push_back(typeid(dialog).name());
    dialog.EndDialog(IDCANCEL);
  });
  requests_.RunCountDownDialog(u"<html><body>restart</body></html>", 0, IDOK, 60);
  EXPECT_EQ(ran, std::vector<std::string>{typeid(ZmHtm_DlgCountDown).name()});
}

TEST_F(AppTrayRequestsTest, RemoteToastersOfTheKindsStillToComeAreRecorded) {
  for (const int32_t kind : {3, 19, 5}) {
    EXPECT_EQ(requests_.RemoteToasterFactory(kind), GetPopupWithChildFrameFactory());
  }
  EXPECT_EQ(app::RecordedPendingSteps(),
            (std::vector<std::string>{"ZmOnlinePopupVpsUpdated::GetFactory", "ZmChromeInstalationPopup::GetFactory"}));
}

TEST_F(AppTrayRequestsTest, AMessageBoxRequestShowsItsValuesAndAnswersTheBoxsAnswer) {
  // The framework's box, which the test reads, stands in for the program's page.
  htmlui::ResourceModules().common.Free();
  win32::ClearRecorders();
  win32::SetMessageBoxAnswer(IDNO);
  const HWND owner = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  MessageBoxRequest request{u"Restart now?", MB_YESNO | MB_ICONQUESTION, IDYES, 1, owner};
  EXPECT_EQ(requests_.ShowRequestedMessageBox(request), IDNO);
  request.text = nullptr;
  request.owner = nullptr;
  EXPECT_EQ(requests_.ShowRequestedMessageBox(request), IDNO);
  const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"Restart now?");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(boxes[0].owner, owner);
  EXPECT_EQ(boxes[1].text, u"") << "a request without a text shows an empty box";
  EXPECT_EQ(boxes[1].owner, GetDesktopWindow()) << "a request without an owner";
  win32::ClearRecorders();
  DestroyWindow(owner);
}

}  // namespace
