/*
 * Sends commands of the form "frame:word" through the main window and checks whether the program
 * handles the word itself or hands it on to the frame. The developer value decides this for each
 * command, together with the document the command comes from. Command's result and LastVerb are
 * read together: true with an empty verb means handled, false with the word as verb means handed
 * on, and false with an empty verb means refused. What a handler did is seen in the recorded tray
 * requests, the toaster queue, the dialogs opened and the posted messages. Tests that look at tray
 * requests call CreateTray before they send a word.
 */
#include "app/object/DeveloperVerbs.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/AppNotifications.h"
#include "app/object/CTrayWnd.h"
#include "app/object/HtmlSetupState.h"
#include "app/object/NotificationShortForms.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/MainWndFixture.h"
#include "app/object/tests/TrayRequestRecorder.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayRequestRecords.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

using apptest::MainWindowUnderTest;

using apptest::TrayRequest;
using apptest::TrayRequests;

class DeveloperVerbsTest : public apptest::MainWndFixture {
 protected:
  // The list of requests lives outside the fixture, so without this a test would still see the
  // requests of the one before it.
  DeveloperVerbsTest() { TrayRequests().clear(); }

  void CreateTray() { apptest::CreateRecordedTray(*app_); }
};

TEST_F(DeveloperVerbsTest, WithoutTheDeveloperValueAWordGoesToTheFrame) {
  MainWindowUnderTest& window = MakeWindow();
  SetDeveloper(0);
  EXPECT_FALSE(window.Command(u"frame:test_virus"));
  EXPECT_EQ(window.LastVerb(), u"test_virus");
}

TEST_F(DeveloperVerbsTest, TheDeveloperValueIsReadForEveryCommand) {
  MainWindowUnderTest& window = MakeWindow();
  SetDeveloper(1);
  EXPECT_TRUE(window.Command(u"frame:test_infoaskprog"));
  EXPECT_EQ(window.LastVerb(), u"") << "handled, not handed on";
  // The value changes while the window stays the same. A value read once at the window's creation
  // would leave the second command handled as well.
  SetDeveloper(0);
  EXPECT_FALSE(window.Command(u"frame:test_infoaskprog"));
  EXPECT_EQ(window.LastVerb(), u"test_infoaskprog");
}

// The rows run in order on one window, and the recorded requests are not cleared between them.
// Checks that use back() therefore rely on running directly after their own word, before the next
// row adds requests.
TEST_F(DeveloperVerbsTest, AWordOfEachFamilyReachesItsHandler) {
  struct Row {
    const char16_t* word;
    std::function<bool()> reached;
  };
  MainWindowUnderTest& window = OpenWindow();
  CreateTray();
  SetDeveloper(1);
  int boxes = 0;
  // Counts each dialog made from the HTML template and ends it at once with IDCANCEL, so the
  // message box word returns without a user to close the box.
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
    ++boxes;
    dialog.EndDialog(IDCANCEL);
  });
  // Taken before the first word, so the check further down asks for one more toaster and does not
  // assume an empty queue.
  const size_t queued = apptest::Services(*app_).GetToasterManager()->QueuedCount();
  // Searches all requests recorded so far for the message and page. Rows that also care about the
  // kind or a parameter read that from the latest request.
  const auto sentToTray = [](UINT message, const char16_t* page) {
    for (const TrayRequest& request : TrayRequests()) {
      if (request.message == message && request.page == page) {
        return true;
      }
    }
    return false;
  };
  const Row rows[] = {
      {u"test_fw_network_detected",
       [&] { return sentToTray(0x83F6, u"IDR_HTM_DIALOG_NETWORK_DETECTED") && TrayRequests().back().kind == 5; }},

      {u"test_messagebox_short", [&] { return boxes == 1; }},
      {u"test_popup_info", [&] { return apptest::Services(*app_).GetToasterManager()->QueuedCount() == queued + 1; }},
      {u"test_flash_not_installed", [&] { return sentToTray(0x83E9, u"IDR_HTM_TASKBAR_POPUP"); }},
      {u"skipfast_error_toaster",
       [&] {
         const TrayRequest& last = TrayRequests().back();
         return last.message == 0x83E9 && last.page == u"IDR_HTM_TASKBAR_POPUP";
       }},
      {u"skipfastresultstoaster",
       [&] {
         const TrayRequest& last = TrayRequests().back();
         return last.message == 0x8401 && last.wParam == 140 && last.lParam == 16;
       }},
      {u"test_ssl_security_exception",
       [&] { return sentToTray(0x83F6, u"IDR_HTM_DIALOG_SSL_SECURITY_EXCEPTION") && TrayRequests().back().kind == 6; }},
      {u"test_remote_content_nag",
       [&] { return sentToTray(0x83EE, u"IDR_HTM_DIALOG_NAG_SCREEN") && TrayRequests().back().lParam == 86; }},
      {u"test_dummy_chromium_toaster",
       [&] { return TrayRequests().back().wParam == 10000 && TrayRequests().back().lParam == 20; }},
      {u"test_zrc_stop",
       [&] {
         // Takes WM_APP messages off the window's queue until one carries 27 and 1. Others before
         // it are dropped, and an empty queue ends the search with a failure instead of waiting.
         MSG message{};
         while (PeekMessageW(&message, window.GetHwnd(), WM_APP, WM_APP, PM_REMOVE)) {
           if (message.wParam == 27 && message.lParam == 1) {
             return true;
           }
         }
         return false;
       }},
  };
  for (const Row& row : rows) {
    EXPECT_TRUE(window.Command(std::u16string(u"frame:") + row.word)) << crt::Utf16ToUtf8(row.word);
    // Asked right after the command, without pumping messages in between, so the effect must
    // already be there or, for test_zrc_stop, be waiting in the queue.
    EXPECT_TRUE(row.reached()) << crt::Utf16ToUtf8(row.word);
    EXPECT_EQ(window.LastVerb(), u"") << crt::Utf16ToUtf8(row.word);
  }
}

// The detection words go the engine's notification way to the real handlers: a dialog request or a toaster
// to the tray window. (The behaviour shield's question waits for the pages, as the next test's words do.)
TEST_F(DeveloperVerbsTest, TheDetectionWordsReachTheNotificationHandlers) {
  struct Row {
    const char16_t* word;
    UINT message;
    const char16_t* page;
  };
  const Row rows[] = {
      {u"test_snx_question", 0x83F6, u"IDR_HTM_DIALOG_ALERT_SNX"},
      {u"test_filerep_dialog", 0x83F6, u"IDR_HTM_DIALOG_ALERT_FILEREP_ONDOWNLOAD"},
      {u"test_popup_autosnx", 0x83E9, u"IDR_HTM_TASKBAR_POPUP"},
      {u"test_popup_snx_infopopup", 0x83E9, u"IDR_HTM_TASKBAR_POPUP"},
  };
  MainWindowUnderTest& window = OpenWindow();
  CreateTray();
  SetDeveloper(1);
  for (const Row& row : rows) {
    SCOPED_TRACE(crt::Utf16ToUtf8(row.word));
    // Cleared for each word, so that the size of 1 below means exactly one request from this word,
    // not a sum over the rows.
    TrayRequests().clear();
    EXPECT_TRUE(window.Command(std::u16string(u"frame:") + row.word));
    ASSERT_EQ(TrayRequests().size(), 1u);
    EXPECT_EQ(TrayRequests()[0].message, row.message);
    EXPECT_EQ(TrayRequests()[0].page, row.page);
  }
}

TEST_F(DeveloperVerbsTest, NotificationWordsKeepTheEnginesGateUntilThePagesAreReady) {
  MainWindowUnderTest& window = OpenWindow();
  CreateTray();
  SetDeveloper(1);
  // The condition the test rests on: with the pages ready, the words below would no longer be held
  // back by the gate.
  ASSERT_FALSE(app_->Html().htmlReady);
  ClearJournal();
  for (const char16_t* word :
       {u"test_infoaskprog", u"test_infovpsupdated", u"test_fw_profile_change", u"test_fw_rule_applied"}) {
    // The word still counts as handled when the gate stops its toaster, so the result is true
    // although nothing reaches the tray.
    EXPECT_TRUE(window.Command(std::u16string(u"frame:") + word)) << crt::Utf16ToUtf8(word);
  }
  EXPECT_TRUE(TrayRequests().empty()) << "no toaster before the pages, as for the engine's own notification";
  EXPECT_EQ(Journal().find("ReloadUiExtensions"), std::string::npos);
}

TEST_F(DeveloperVerbsTest, AnApplicationIdThatIsNoGuidIsRefused) {
  MakeWindow();
  CreateTray();
  // The ids are null, empty, a fragment without braces, and a complete braced GUID with one
  // character too many; the last shows that the whole text must match, not just its start. The
  // cast gives the list a single element type, which a bare nullptr would prevent.
  for (const char16_t* id :
       {static_cast<const char16_t*>(nullptr), u"", u"79b58fbf", u"{79b58fbf-a58e-4ea3-85be-3a86eb7c63bd}x"}) {
    EXPECT_EQ(RaiseFirewallRuleApplied(app_->Notifications(), id, 1), ERROR_INVALID_PARAMETER)
        << (id != nullptr ? crt::Utf16ToUtf8(id) : "");
  }
}

TEST_F(DeveloperVerbsTest, ThePendingSamplePopupIsQueuedForAChildFramePopup) {
  MainWindowUnderTest& window = MakeWindow();
  SetDeveloper(1);
  const size_t queued = apptest::Services(*app_).GetToasterManager()->QueuedCount();
  // Compared as a difference, since others may already hold the factory. The count rises by one
  // because the popup waiting in the queue keeps a share of its own.
  const long sharers = GetPopupWithChildFrameFactory().use_count();
  EXPECT_TRUE(window.Command(u"frame:test_popup_pending"));
  EXPECT_EQ(apptest::Services(*app_).GetToasterManager()->QueuedCount(), queued + 1);
  EXPECT_EQ(GetPopupWithChildFrameFactory().use_count(), sharers + 1) << "the queued copy shares the factory";
}

TEST_F(DeveloperVerbsTest, WordsThatGoOnReachTheFrameAfterTheirWork) {
  MainWindowUnderTest& window = MakeWindow();
  SetDeveloper(1);
  // False although the word has done its work: it also goes on to the frame, so the result alone
  // does not tell that a quit was posted.
  EXPECT_FALSE(window.Command(u"frame:exit_process"));
  EXPECT_EQ(window.LastVerb(), u"exit_process");
  bool quit = false;
  MSG message{};
  // Empties the thread's queue up to WM_QUIT and takes that message out too, so it cannot end a
  // later message loop. If no quit was posted, the loop stops at the empty queue and the check
  // below fails.
  while (!quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    quit = message.message == WM_QUIT;
  }
  EXPECT_TRUE(quit);
}

TEST_F(DeveloperVerbsTest, VpnToastersAreRefusedBeforeTheTrayIsReady) {
  MainWindowUnderTest& window = MakeWindow();
  SetDeveloper(1);
  ASSERT_FALSE(app_->WindowsReady());
  // The result is false as for a word that is handed on; the empty verb is what tells the two
  // apart.
  EXPECT_FALSE(window.Command(u"frame:tunnelixtoasternotifyautoconnected"));
  EXPECT_EQ(window.LastVerb(), u"") << "refused, not handed on";
}

TEST_F(DeveloperVerbsTest, AWordFromAnotherDocumentIsAnOrdinaryWord) {
  MainWindowUnderTest& window = OpenWindow();
  SetDeveloper(1);
  htmlayout::dom::element frame = window.Find(u"upsell_frame");
  ASSERT_TRUE(frame.is_valid());
  // Loads a page with an outside address into a frame inside the program's window. The same word
  // is then sent from three elements: a link in that page, a button of the main page and a link in
  // the contents frame. It is handled for the last two, so being in a frame is not what makes a
  // word ordinary; the document's origin is.
  frame.request_data(u"https://ipm.example/offer.htm", HLRT_DATA_HTML, nullptr);
  const htmlayout::dom::element remote = frame.find_first(u"#remote_link");
  ASSERT_TRUE(remote.is_valid());
  EXPECT_FALSE(window.Command(u"frame:test_infoaskprog", remote));
  EXPECT_EQ(window.LastVerb(), u"test_infoaskprog");

  EXPECT_TRUE(window.Command(u"frame:test_infoaskprog", window.Find(u"close")));
  const htmlayout::dom::element contentsPage = window.Find(u"contents").find_first(u"#scan_now");
  // Stops here if the page did not load, since the commands would otherwise be sent with an
  // invalid element as their source.
  ASSERT_TRUE(contentsPage.is_valid());
  EXPECT_TRUE(window.Command(u"frame:test_infoaskprog", contentsPage)) << "the contents pages are the program's";
}

}  // namespace
