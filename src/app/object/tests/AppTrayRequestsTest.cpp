/*
 * Exercises the requests the tray passes to the application: dialogs by kind, message boxes,
 * toasters, extension events and settings. Dialog tests install a hook on the HTML template first;
 * it notes the class that was opened and ends the dialog with a chosen code, so the answer can be
 * followed back to the caller. The fixture builds the requests object from the application's
 * services with no main window, while one test supplies its own popup sink to look at what is
 * queued. The last test runs the new-network dialog itself and reads the mode it stores.
 */
#include "app/object/AppTrayRequests.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialogs/alert/ZmDlg_Alert.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "engine/interfaces/UiExtensionRecords.h"
#include "engine/interfaces/ZfwRecords.h"
#include "firewall/ui/questions/ZfwDlg_NetworkDetected.h"
#include "firewall/ui/questions/ZfwDlg_Question.h"
#include "hlengine/EngineTypes.h"
#include "htmlui/dialogs/ZmHtm_DlgCountDown.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "notify/alerts/AlertTray.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"
#include "notify/toasters/ZmChromeInstalationPopup.h"
#include "notify/toasters/ZmHtm_PopupWithChildFrame.h"
#include "notify/toasters/ZmOnlinePopupVpsUpdated.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

class AppTrayRequestsTest : public apptest::Zm5_AppTest {
 protected:
  AppTrayRequestsTest() { LoadCommonModule(); }

  // As before the application makes its main window.
  std::unique_ptr<Zm5_MainWnd> mainWindow_;
  // Declared after mainWindow_, which it receives by reference because a unique_ptr cannot be
  // copied; it therefore sees whatever that pointer holds at the time of a call.
  AppTrayRequests requests_{
      *app_, *app_, *app_, app_->Languages(), mainWindow_, *apptest::Services(*app_).GetToasterManager(), *frameHost_};
};

// Ending each dialog with 40 plus its kind gives every case its own answer, so a fixed or stale
// result cannot pass.
TEST_F(AppTrayRequestsTest, EachKindRunsItsDialogModallyOnThePageAndAnswersItsResult) {
  int32_t kindRecord = 0;
  struct Case {
    uint32_t kind;
    const char* dialog;
  };
  // Two kinds open the same class, ZmDlg_Alert; the other four each have their own.
  const Case cases[] = {{kTrayDialogPlain, typeid(ZmHtm_Dialog).name()},
                        {kTrayDialogAlert, typeid(ZmDlg_Alert).name()},
                        {kTrayDialogRemoteContent, typeid(ZmHtm_DlgRemoteContent).name()},
                        {kTrayDialogFirewallQuestion, typeid(ZfwDlg_Question).name()},
                        {kTrayDialogNetworkDetected, typeid(ZfwDlg_NetworkDetected).name()},
                        {kTrayDialogAlertOther, typeid(ZmDlg_Alert).name()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::string ran;
    // Has to exist before the request is run: the modal call does not return until something ends
    // the dialog, and here that is the hook.
    mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
      ran = typeid(dialog).name();
      dialog.EndDialog(static_cast<INT_PTR>(40 + c.kind));
    });
    // The last value selects the modal run; the modeless test passes 0 in its place.
    TrayDialogRequest request{c.kind, u"IDR_HTM_MESSAGEBOX", 1};
    // The meaning of first and second depends on the kind. Alerts take a number and the address of
    // an int32_t, which has to stay valid while the dialog runs.
    if (c.kind == kTrayDialogAlert || c.kind == kTrayDialogAlertOther) {
      request.first = 3;
      request.second = reinterpret_cast<INT_PTR>(&kindRecord);
    }
    // Here the same two fields carry pointers to text. String literals live as long as the
    // program, so they cannot expire during the dialog.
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
  // In the modeless case the LRESULT is the window handle, not a dialog result. The call returns
  // while the dialog is still open, and the caller can close it through that handle.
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
  // Filled beforehand, so that the check below can tell a cleared string from one that was never
  // touched.
  std::u16string gathered = u"left over";
  // The answer is the code the hook ended the dialog with, not the IDOK passed in.
  EXPECT_EQ(requests_.RunCountDownDialog(u"<html><body>restart</body></html>", 0, IDOK, 60, gathered), IDCANCEL);
  EXPECT_EQ(ran, std::vector<std::string>{typeid(ZmHtm_DlgCountDown).name()});
  EXPECT_EQ(gathered, u"") << "a dialog that gathered nothing gives back no text";
}

TEST_F(AppTrayRequestsTest, RemoteToasterKindsPickTheirToasters) {
  struct Case {
    int32_t kind;
    const char* toaster;
  };
  const Case cases[] = {{3, typeid(ZmOnlinePopupVpsUpdated).name()},
                        {19, typeid(ZmChromeInstalationPopup).name()},
                        {5, typeid(ZmHtm_PopupWithChildFrame).name()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Compares the class of the toaster the factory really makes. The null check comes first
    // because typeid on a dereferenced null pointer throws.
    const std::unique_ptr<ZmToaster> toaster = requests_.RemoteToasterFactory(c.kind)->Create();
    ASSERT_NE(toaster, nullptr);
    EXPECT_EQ(typeid(*toaster).name(), std::string(c.toaster));
  }
  // Compares pointers, not classes: asking for kind 5 must return the shared factory object and
  // not a new one.
  EXPECT_EQ(requests_.RemoteToasterFactory(5), GetPopupWithChildFrameFactory()) << "the child-frame factory is shared";
}

TEST_F(AppTrayRequestsTest, AMessageBoxRequestShowsItsValuesAndAnswersTheBoxsAnswer) {
  // The framework's box, which the test reads, stands in for the program's page.
  htmlui::ResourceModules().common.Free();
  // The recorder is shared by the whole process. It is cleared before and after, so the count of
  // two covers this test's boxes alone.
  win32::ClearRecorders();
  // Differs from the IDYES in the request, which shows that the box's own answer is returned.
  win32::SetMessageBoxAnswer(IDNO);
  const HWND owner = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  MessageBoxRequest request{u"Restart now?", MB_YESNO | MB_ICONQUESTION, IDYES, 1, owner};
  EXPECT_EQ(requests_.ShowRequestedMessageBox(request), IDNO);
  // The second call leaves out text and owner together. The box then gets an empty string instead
  // of a null pointer, and the desktop window as its owner.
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

// The dialog's ending becomes a bool: 1 gives true and 2 gives false. Both are run, so a constant
// answer fails.
TEST_F(AppTrayRequestsTest, TheScreenSaverSettingsAnswerWhetherTheyEndedWithOne) {
  for (const INT_PTR ending : {INT_PTR{1}, INT_PTR{2}}) {
    SCOPED_TRACE(ending);
    std::string ran;
    mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
      ran = typeid(dialog).name();
      dialog.EndDialog(ending);
    });
    EXPECT_EQ(requests_.RunScreenSaverSettings(), ending == 1);
    EXPECT_EQ(ran, typeid(ZmDlg_Settings).name());
  }
}

TEST_F(AppTrayRequestsTest, TheViewerStartsOnlyWithThePageBehaviourAndTheLibrary) {
  EXPECT_EQ(requests_.StartRemoteAssistanceViewer(), 0) << "no page behaviour";
}

// An extension's event the tray cannot show is answered at once, so the poller reports it without waiting.
TEST_F(AppTrayRequestsTest, AnExtensionsEventOfAnUnknownKindOrSizeIsAnsweredAtOnce) {
  // Counts closing reports. The count must stay at 0, because a refused event is reported through
  // the return value -1 and not through the handler.
  struct Poller final : ZmPopupEventHandler {
    void OnClosed(int) override { ++closed; }
    int closed = 0;
  } poller;
  engine::UiExtensionEvent unknown;
  unknown.action = 4;
  EXPECT_EQ(requests_.ShowUiExtensionEvent(&unknown, poller), -1);
  engine::UiExtensionEvent otherSize;
  // Action and text are usable here, which leaves the size of 12 as the reason for the refusal.
  otherSize.action = engine::kUiExtensionActionToaster;
  otherSize.toasterText = u"Hello";
  otherSize.size = 12;
  EXPECT_EQ(requests_.ShowUiExtensionEvent(&otherSize, poller), -1);
  EXPECT_EQ(poller.closed, 0);
}

// The extension's text is the document of the remote template's frame: only a child-frame toaster loads it there,
// and shows itself once it has; a plain one would show the empty frame at once.
TEST_F(AppTrayRequestsTest, AnExtensionsToasterIsAChildFrameToasterOfTheRemoteTemplate) {
  struct Sink final : PopupSink {
    // Keeps a copy, since the request arrives by reference and may be gone by the time the test
    // looks at it.
    void ShowOrQueue(const ZmPopupParams& request) override { shown.push_back(request.Clone()); }
    std::vector<std::unique_ptr<ZmPopupParams>> shown;
  } sink;
  struct Poller final : ZmPopupEventHandler {
    void OnClosed(int) override {}
  } poller;
  // A second requests object, alike except that the local sink takes the place of the toaster
  // manager, so the request is caught before any toaster is shown.
  AppTrayRequests requests{*app_, *app_, *app_, app_->Languages(), mainWindow_, sink, *frameHost_};
  engine::UiExtensionEvent event;
  event.action = engine::kUiExtensionActionToaster;
  event.toasterText = u"<html><body>Ready.</body></html>";
  // Zero means the event was accepted, against -1 for a refused one. It is asserted, as is the
  // count after it, because the lines below index into the list.
  ASSERT_EQ(requests.ShowUiExtensionEvent(&event, poller), 0);
  ASSERT_EQ(sink.shown.size(), 1u);
  const auto* toaster = dynamic_cast<const ZmPopupMessageParams*>(sink.shown[0].get());
  ASSERT_NE(toaster, nullptr);
  EXPECT_EQ(toaster->templateId, CString(u"IDR_HTM_TASKBAR_POPUP_REMOTE"));
  EXPECT_EQ(toaster->factory, GetPopupWithChildFrameFactory());
}

TEST_F(AppTrayRequestsTest, AMainWindowWithoutItsWindowIsNone) {
  // The fixture's pointer is empty, so this covers the case where no main window object has been
  // made.
  EXPECT_EQ(requests_.MainWindow(), MainWindowState::kNone);
}

// The new-network dialog on a page of the question's elements; OK stores the chosen mode in the profile.
TEST_F(AppTrayRequestsTest, TheNewNetworkDialogWritesTheChosenModeIntoTheProfile) {
  struct Case {
    const char* word;
    bool friends;
    int32_t mode;
  };
  // The word on the page and the check box decide together: private is 1 with friends and 2
  // without, and public is 3. An unknown word changes nothing, so the 7 set beforehand remains
  // even with the box checked.
  const Case cases[] = {{"private", true, 1}, {"private", false, 2}, {"public", false, 3}, {"other", true, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    ZfwNetworkProfile profile{};
    // A value none of the known words produces, so an untouched profile can be told from a written
    // one.
    profile.profile = 7;
    int32_t remember = 0;
    ZfwDlg_NetworkDetected dialog(*app_, &profile, &remember);
    mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& shown) {
      auto& question = dynamic_cast<ZfwDlg_NetworkDetected&>(shown);
      // Checked from the hook, when the page's elements exist and before OnOK reads them.
      if (c.friends) {
        question.GetElementW(u"friends").set_state(STATE_CHECKED);
      }
      // Called directly in place of a click; it stores the mode and ends the dialog, which is why
      // DoModalHtml answers IDOK.
      question.OnOK();
    });
    // Held in a named string because the dialog is handed a bare pointer and a length; the bytes
    // have to stay in place for the whole modal run.
    const std::string page = std::string("<html><body><div id=\"mode_nest\" mode=\"") + c.word +
                             "\"></div><input type=\"checkbox\" id=\"friends\"/></body></html>";
    EXPECT_EQ(dialog.DoModalHtml(reinterpret_cast<const BYTE*>(page.data()), page.size()), IDOK);
    EXPECT_EQ(profile.profile, c.mode);
  }
}

}  // namespace
