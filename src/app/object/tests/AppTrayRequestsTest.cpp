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
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"
#include "win32/Window.h"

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

}  // namespace
