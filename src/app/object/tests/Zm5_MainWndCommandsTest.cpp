/*
 * Drives a main window with text commands and checks the page shown, its init parameters, stored
 * UI strings, click counters and dialogs. MakeWindow gives a window without a native handle,
 * OpenWindow one that already shows page_status. Command takes text in which colons separate
 * positional words and parentheses hold name=value pairs, and answers whether it was handled. A
 * command short of an argument is still answered true, so the tests look at the window's state as
 * well. Settings and the tray flag that a test varies are set before its window is opened.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/base/runtime/UiStats.h"
#include "app/object/InterstitialParam.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/MainWndFixture.h"
#include "crt/Utf.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "shell/NotificationAreaPlaces.h"
#include "suite/settings/Settings.h"
#include "win32/testing/MessagePump.h"

namespace {

using apptest::MainWindowUnderTest;

class Zm5_MainWndCommandsTest : public apptest::MainWndFixture {};

TEST_F(Zm5_MainWndCommandsTest, SettingsWithoutAWindowNameIsAnsweredWithoutOpeningAnything) {
  MainWindowUnderTest& window = MakeWindow();
  // A dialog that did open would be cancelled at once instead of waiting for a user, and Runs()
  // would count it.
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
  EXPECT_TRUE(window.Command(u"frame:settings"));
  EXPECT_EQ(hook.Runs(), 0);
  EXPECT_EQ(window.LastVerb(), u"") << "the frame's handler never saw it";
  EXPECT_EQ(window.GetSafeHwnd(), nullptr);
}

TEST_F(Zm5_MainWndCommandsTest, ACommandWithoutVerbIsNotHandled) {
  MainWindowUnderTest& window = MakeWindow();
  EXPECT_FALSE(window.Command(u"frame"));
}

TEST_F(Zm5_MainWndCommandsTest, TheOverviewIsNotLoadedInTheWorkplaceEdition) {
  struct Row {
    int32_t edition;
    const char16_t* page;
  };
  // Both editions start from page_scan, so the page tells whether the overview was loaded: 14
  // stays on page_scan, while 1 moves to page_status. The command counts as handled either way.
  for (const Row& row : {Row{14, u"page_scan"}, Row{1, u"page_status"}}) {
    SetEngineInt(u"zemrocfg://enginesim/State/Edition", row.edition);
    MainWindowUnderTest& window = OpenWindow();
    window.ShowTab(u"", u"page_scan", false);
    EXPECT_TRUE(window.Command(u"frame:load_overview")) << row.edition;
    EXPECT_EQ(window.ContentsPage(), row.page) << row.edition;
  }
}

TEST_F(Zm5_MainWndCommandsTest, MissingArgumentsOrAHiddenWindowLeaveThePageAlone) {
  MainWindowUnderTest& window = OpenWindow();
  window.ShowTab(u"", u"page_scan", false);
  // Opening the window and showing the tab may have requested pages already; from here the list
  // holds what the commands below ask for.
  window.requested.clear();
  // Each of these has its verb but too few words after it: the offer lacks its element, the
  // interstitial has 218 but no text, and load_tab names neither tab nor page.
  EXPECT_TRUE(window.Command(u"frame:upgrade_offer"));
  EXPECT_TRUE(window.Command(u"frame:open_interstitial:218"));
  EXPECT_TRUE(window.Command(u"frame:load_tab"));
  EXPECT_EQ(window.ContentsPage(), u"page_scan");

  // After the close even a complete load_tab does nothing: the tab stays the empty one given to
  // ShowTab above, and no page is requested.
  ZmHtm_Command close(u"close", nullptr, &window);
  window.OnCommandClose(close);
  EXPECT_TRUE(window.Command(u"frame:load_tab:tab_market:page_scan"));
  EXPECT_EQ(window.CurrentTab(), u"");
  EXPECT_TRUE(window.requested.empty());
}

// At home the close hides the window to the tray; with no tray to bring it back from, the close is the end.
TEST_F(Zm5_MainWndCommandsTest, WithoutANotificationAreaTheCloseEndsTheProgramThroughTheTraysExitAndSaysWhy) {
  struct Row {
    const char* desktop;
    bool area;
    const char* said;
  };
  const Row rows[] = {
      {"with a tray", true, ""},
      {"without a tray", false,
       "zemroui: there is no system tray to bring the main window back from, so closing it ends the program\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.desktop);
    shell::SetNotificationAreaPresent(row.area);
    MainWindowUnderTest& window = OpenWindow();
    ZmHtm_Command close(u"close", nullptr, &window);
    // Capturing starts just before the close, so that anything printed while the window opened is
    // not compared with the row's text.
    testing::internal::CaptureStderr();
    window.OnCommandClose(close);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), row.said);
    bool exitPosted = false;
    MSG message{};
    // A null window takes WM_COMMAND messages for every window of this thread. They are removed
    // without being dispatched, so the exit is seen but not carried out, and one row's message
    // cannot be counted in the next.
    while (PeekMessageW(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
      exitPosted = exitPosted || (message.hwnd == app_->TrayIcon().GetSafeHwnd() && message.wParam == ID_TRAY_EXIT);
    }
    EXPECT_EQ(exitPosted, !row.area) << "the tray's Exit command";
    EXPECT_FALSE(window.IsWindowVisible());
  }
  // The flag is set outside the window and would outlast this test. No ASSERT comes before this
  // line, so a failed expectation above still lets it be put back.
  shell::SetNotificationAreaPresent(true);
}

TEST_F(Zm5_MainWndCommandsTest, AnUpgradeOfferOpensTheStoreOnItsElement) {
  MainWindowUnderTest& window = OpenWindow();
  EXPECT_TRUE(window.Command(u"frame:upgrade_offer:218"));
  EXPECT_EQ(window.ContentsPage(), u"page_appstore");
  EXPECT_EQ(window.ContentsBody(), u"appstore_page");
  // The word after the verb becomes the first init parameter; with no further word the second one
  // is empty.
  EXPECT_EQ(window.InitPageParam1(), u"218");
  EXPECT_EQ(window.InitPageParam2(), u"");
}

TEST_F(Zm5_MainWndCommandsTest, TheInterstitialParameterIsStoredEscapedUnlessSentRaw) {
  struct Row {
    int32_t sentRaw;
    const char16_t* stored;
  };
  // In the escaped form percent, space, ampersand and hash become percent codes, while the angle
  // brackets become character entities. The ampersand that begins such an entity is not escaped
  // again.
  const Row rows[] = {{0, u"a%25b%20c%26d&lt;e&gt;f%23g"}, {1, u"a%b c&d<e>f#g"}};
  for (const Row& row : rows) {
    ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseGPBInIPMRequests", row.sentRaw), 0u);
    MainWindowUnderTest& window = OpenWindow();
    EXPECT_TRUE(window.Command(u"frame:open_interstitial:218:a%b c&d<e>f#g"));
    EXPECT_EQ(UiString(u"debug_open_interstitial"), row.stored) << row.sentRaw;
    EXPECT_EQ(window.ContentsPage(), u"page_appstore");
    EXPECT_EQ(window.InitPageParam2(), u"a%b c&d<e>f#g") << "the page itself gets the text as it came";
  }
}

TEST_F(Zm5_MainWndCommandsTest, AnEmptyInterstitialParameterClearsTheStoredOne) {
  MakeWindow();
  // An earlier value is stored first; otherwise an empty result could also mean that nothing had
  // ever been written.
  ASSERT_EQ(apptest::Context(*app_).Core()->SetUIString(u"debug_open_interstitial", u"old"), 0u);
  StoreInterstitialParam(*apptest::Context(*app_).Core(), u"");
  EXPECT_EQ(UiString(u"debug_open_interstitial"), u"");
}

// The command parser drops empty words, so a text whose last argument is empty has no argument 3.
TEST_F(Zm5_MainWndCommandsTest, AnInterstitialCommandEndingEmptyIsMissingItsParameter) {
  MainWindowUnderTest& window = OpenWindow();
  // The earlier value must survive here, unlike in the test above, where an empty text is handed
  // straight to StoreInterstitialParam and clears it. The page stays the page_status the window
  // opened on.
  ASSERT_EQ(apptest::Context(*app_).Core()->SetUIString(u"debug_open_interstitial", u"old"), 0u);
  EXPECT_TRUE(window.Command(u"frame:open_interstitial:218:"));
  EXPECT_EQ(UiString(u"debug_open_interstitial"), u"old");
  EXPECT_EQ(window.ContentsPage(), u"page_status");
}

TEST_F(Zm5_MainWndCommandsTest, TheRatingOfferIsCountedAndShowsElement14) {
  MainWindowUnderTest& window = MakeWindow();
  std::u16string expected;
  // The expected address comes from the same builder for element 14, after MakeWindow, because
  // without the engine it cannot be built.
  ASSERT_EQ(BuildIpmRequestUrl(expected, 14), 0);
  std::u16string shown;
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
    // The hook runs for any dialog made from this template. If another kind showed, the address
    // would stay empty and the comparison at the end would fail.
    if (auto* offer = dynamic_cast<ZmHtm_DlgRemoteContent*>(&dialog)) {
      shown = offer->ContentUrl().GetString();
    }
    dialog.EndDialog(IDCANCEL);
  });
  // Counts may be pending already, so the test compares with the number before the command instead
  // of with 1.
  const uint32_t before = PendingUiCount(UiCounter::kLikeThisAppClicked);
  EXPECT_TRUE(window.Command(u"frame:like_this_app"));
  EXPECT_EQ(PendingUiCount(UiCounter::kLikeThisAppClicked), before + 1);
  EXPECT_EQ(hook.Runs(), 1);
  EXPECT_EQ(shown, expected);
}

TEST_F(Zm5_MainWndCommandsTest, TheRatingOfferShowsNothingWithoutItsAddress) {
  MainWindowUnderTest window(frameHost_.get(), *customLogo_);  // no engine: the address cannot be built
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
  const uint32_t before = PendingUiCount(UiCounter::kLikeThisAppClicked);
  EXPECT_TRUE(window.Command(u"frame:like_this_app"));
  EXPECT_EQ(hook.Runs(), 0);
  // The click is counted even though no dialog follows, so the count does not depend on the
  // address.
  EXPECT_EQ(PendingUiCount(UiCounter::kLikeThisAppClicked), before + 1);
}

// "My Zemro" opens its box below the link; its one entry, clicked, opens the account page and closes the box.
TEST_F(Zm5_MainWndCommandsTest, TheAccountBoxsEntryOpensTheAccountPageAndClosesTheBox) {
  MainWindowUnderTest& window = OpenWindow();
  hlengine::testing::Click(window.Find(u"myzemro_anchor"));
  // Messages still queued after the click are dispatched before the box's state is read; the same
  // is done after the entry is clicked.
  win32::testing::DispatchPending();
  const htmlayout::dom::element box = window.Find(u"myzemro_context");
  ASSERT_TRUE(box.get_state(STATE_POPUP)) << "the link opened the box";
  // The entry is found by its exact command text, so changing that command in the page's markup
  // means changing it here too.
  const htmlayout::dom::element entry = box.find_first(u"[zm_command=\"load_page:page_account\"]");
  ASSERT_TRUE(entry.is_valid());
  hlengine::testing::Click(entry);
  win32::testing::DispatchPending();
  EXPECT_FALSE(box.get_state(STATE_POPUP)) << "the entry closed the box";
  EXPECT_TRUE(window.Find(u"contents").find_first(u"#my_account").is_valid()) << "and opened the account page";
}

TEST_F(Zm5_MainWndCommandsTest, PositionalLoadPageKeepsItsInitParametersAndEmptiesTheArguments) {
  MainWindowUnderTest& window = OpenWindow();
  const std::u16string page = u"page_status";
  // The argument is set for page_status, the very page loaded next, so its absence afterwards
  // shows that loading the page emptied the arguments.
  window.SetArg(u"stale", u"1", &page);
  EXPECT_TRUE(window.Command(u"load_page:page_status:218:x"));
  EXPECT_EQ(window.ContentsPage(), u"page_status");
  EXPECT_EQ(window.InitPageParam1(), u"218");
  EXPECT_EQ(window.InitPageParam2(), u"x");
  EXPECT_EQ(window.GetArg(u"stale", &page), std::nullopt);
}

TEST_F(Zm5_MainWndCommandsTest, NamedLoadPageGivesThePageItsArgumentsAndNoInitParameters) {
  MainWindowUnderTest& window = OpenWindow();
  // This leaves 218 and x as init parameters, so that the empty ones at the end show that the
  // named form cleared them.
  ASSERT_TRUE(window.Command(u"load_page:page_status:218:x"));
  EXPECT_TRUE(window.Command(u"load_page(page=page_skipfast,ipm_url=218)"));
  const std::u16string page = u"page_skipfast";
  EXPECT_EQ(window.ContentsPage(), page);
  EXPECT_EQ(window.ContentsBody(), u"skipfast_page");
  // The page's name is itself one of the named parameters, so it is found among the arguments
  // beside ipm_url.
  EXPECT_EQ(window.GetArg(u"page", &page), page);
  EXPECT_EQ(window.GetArg(u"ipm_url", &page), u"218");
  EXPECT_EQ(window.InitPageParam1(), u"");
  EXPECT_EQ(window.InitPageParam2(), u"");
}

TEST_F(Zm5_MainWndCommandsTest, NamedParametersWithoutAPageLoadNothing) {
  MainWindowUnderTest& window = OpenWindow();
  window.requested.clear();
  // Named parameters do not fall back to the current page: without page= the command is handled,
  // but page_status is not even requested again.
  EXPECT_TRUE(window.Command(u"load_page(ipm_url=218)"));
  EXPECT_EQ(window.ContentsPage(), u"page_status");
  EXPECT_TRUE(window.requested.empty());
}

TEST_F(Zm5_MainWndCommandsTest, LoadingIntoAHiddenWindowOpensItOnThatPage) {
  MainWindowUnderTest& window = MakeWindow();
  EXPECT_TRUE(window.Command(u"load_page:page_scan"));
  // MakeWindow left the window without a handle, so the load itself must have created it; the
  // checks below need it to exist.
  ASSERT_NE(window.GetSafeHwnd(), nullptr);
  EXPECT_TRUE(window.IsWindowVisible());
  EXPECT_EQ(window.ContentsPage(), u"page_scan");
  EXPECT_EQ(window.ContentsBody(), u"scan_page");
}

}  // namespace
