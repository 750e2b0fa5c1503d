/*
 * Drives the main window through its public handlers and real window messages, then reads the
 * outcome from what the window shows, requests and journals. In most tests OpenWindow gives a
 * shown window, ShowTab picks the page, and commands, clicks or engine notices act on it. Time,
 * display and engine state are simulated, so a test sets them first and only then triggers the
 * step that reads them. Recorders and the journal keep earlier entries, so tests clear them just
 * before the step they measure. A second fixture makes the application object anew, for what a
 * program start does.
 */
#include "app/object/Zm5_MainWnd.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/CTrayWnd.h"
#include "app/object/ComApartment.h"
#include "app/object/PendingSteps.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/MainWndFixture.h"
#include "behaviors/ZmBehav_TaskBar.h"
#include "crt/Utf.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlengine/WindowApi.h"
#include "hlrender/Geometry.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CWinThread.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "scan/RunningScanTracker.h"
#include "shell/ShellObjects.h"
#include "webview/CefApp.h"
#include "webview/CefCookie.h"
#include "webview/FakeRuntime.h"
#include "win32/Display.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/ProcessSettings.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

using apptest::MainWindowUnderTest;

// Adds shorthands to the shared fixture, which supplies the window, the application object, the
// clock and the engine settings.
class Zm5_MainWndTest : public apptest::MainWndFixture {
 protected:
  // The empty tab name leaves the choice to the page name, and the load is not forced.
  void ShowPage(const char16_t* page) { window_->ShowTab(u"", page, false); }
  // Changes only the simulated setting. An open window follows it when a kStatusChanged notice is
  // sent afterwards.
  static void SetEngineStopped(bool stopped) {
    SetEngineInt(u"zemrocfg://enginesim/State/ServiceStopped", stopped ? 1 : 0);
  }
  // Counts whole-URI matches since the list was last emptied, so a test that wants the loads of
  // one step clears `requested` first.
  int Requests(const std::u16string& uri) const {
    return static_cast<int>(std::count(window_->requested.begin(), window_->requested.end(), uri));
  }
};

TEST_F(Zm5_MainWndTest, OpeningMakesTheWindowOnTheMainFrameWithTheStatusPage) {
  const ComApartment com;  // as the application's start gives its UI thread
  // Both of these come before OpenWindow because the taskbar list checked at the end has to exist
  // once the window has opened.
  const shell::ShellObjects shellClasses;
  MainWindowUnderTest& window = OpenWindow();
  // Stops the test on failure, since the checks below say nothing about a window that was not
  // made.
  ASSERT_NE(window.GetSafeHwnd(), nullptr);
  EXPECT_TRUE(window.IsWindowVisible());
  EXPECT_EQ(window.LoadedPageName(), u"MAIN_FRAME");
  EXPECT_EQ(window.ContentsPage(), u"page_status");
  EXPECT_EQ(window.ContentsBody(), u"status_page");
  EXPECT_EQ(window.subscribed_to, 0x306u);
  EXPECT_EQ(window.frameId, 0xffff);
  EXPECT_EQ(window.WindowFlags(), 129u);
  EXPECT_FALSE(window.ForcesLoad());
  EXPECT_NE(app_->ScanTracker().TaskbarList(), nullptr) << "the button's progress is ready with the first window";
}

TEST_F(Zm5_MainWndTest, AWindowWithoutTheEngineIsNeverOpened) {
  // Made directly instead of through OpenWindow, with no engine connected beforehand, so
  // ShowAndActivate has to stop before a window handle exists.
  window_ = std::make_unique<MainWindowUnderTest>(frameHost_.get(), *customLogo_);
  window_->ShowAndActivate();
  EXPECT_EQ(window_->GetSafeHwnd(), nullptr) << "the gate answers nothing without the engine";
  // A refused opening must not leave a step queued for later either.
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
}

TEST_F(Zm5_MainWndTest, ReopeningLaterThanFiveMinutesGoesBackToTheStatusPageButNotFromTheTutorial) {
  struct Row {
    const char16_t* page;
    // Simulated time between the close and the next show. The limit is 5 minutes, 300000 ms, and
    // the rows stand one second to either side of it.
    DWORD hiddenMs;
    const char16_t* expected;
  };
  const Row rows[] = {
      {u"page_scan", 299000, u"page_scan"},
      {u"page_scan", 301000, u"page_status"},
      {u"page_tutorial", 301000, u"page_tutorial"},
  };
  for (const Row& row : rows) {
    MainWindowUnderTest& window = OpenWindow();
    // Leaves the status page first. Otherwise a return to it could not be told from staying there.
    ShowPage(row.page);
    window.Close();
    EXPECT_FALSE(window.IsWindowVisible());
    // Moves the fixture's clock while the window is hidden. 299000 ms keeps page_scan, 301000 ms
    // replaces it with page_status, and the tutorial survives the same 301000 ms.
    clock_.Advance(row.hiddenMs);
    window.ShowAndActivate();
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_EQ(window.ContentsPage(), row.expected) << crt::Utf16ToUtf8(row.page) << " " << row.hiddenMs;
  }
}

// A mark on the document shows whether the page was loaded again.
void MarkDocument(const Zm5_MainWnd& window) { window.GetRootElement().set_attribute("old_document", u"1"); }
// A load brings a new root element without the attribute, so a missing mark means a new document.
// The answer has a meaning only after MarkDocument, as an unmarked document would read as
// reloaded.
bool DocumentReloaded(const Zm5_MainWnd& window) {
  return window.GetRootElement().get_attribute("old_document") == nullptr;
}
// Goes through the handler of the close command, the way a control on the page asks for it, and
// not through Close().
void CloseToTheTray(Zm5_MainWnd& window) {
  ZmHtm_Command close(u"close", nullptr, &window);
  window.OnCommandClose(close);
}

TEST_F(Zm5_MainWndTest, AWindowMarkedWhileHiddenLoadsItsPageAgainAtTheNextShowOnly) {
  struct Row {
    bool marked;
    bool reloaded;
  };
  MainWindowUnderTest& window = OpenWindow();
  // The rows share one window, so their order matters: the unmarked row after the marked one shows
  // that a single show uses up the request.
  for (const Row& row : {Row{false, false}, Row{true, true}, Row{false, false}}) {
    // Set again in each round, because the reload in the second round drops the mark and the third
    // would then look reloaded too.
    MarkDocument(window);
    CloseToTheTray(window);
    if (row.marked) {
      // Called between the close and the show. It may only note the wish, as the next check finds
      // the old document still in place.
      window.ReloadAtNextShow();
    }
    EXPECT_FALSE(DocumentReloaded(window)) << "nothing is loaded while hidden";
    window.ShowAndActivate();
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_EQ(DocumentReloaded(window), row.reloaded) << row.marked;
    EXPECT_EQ(window.ContentsBody(), u"status_page");
  }
}

TEST_F(Zm5_MainWndTest, ClosingEmptiesThePageAndTrimsTheWorkingSet) {
  MainWindowUnderTest& window = OpenWindow();
  // Opening the window may trim as well, so the recorder is emptied here and the single call
  // counted below belongs to the close.
  win32::ClearProcessSettingsRecorders();
  window.Close();
  EXPECT_EQ(window.ContentsBody(), u"");
  EXPECT_EQ(win32::RecordedWorkingSetCalls().size(), 1u);
  EXPECT_NE(window.GetSafeHwnd(), nullptr) << "the window closes to the notification area";
}

// Collects the names of the browser's cookies.
class CookieNames final : public CefCookieVisitor {
 public:
  // Returning true asks for the next cookie. The last parameter, by which a visitor can have the
  // cookie deleted, is left untouched, so looking does not change the store.
  bool Visit(const CefCookie& cookie, int, int, bool&) override {
    names.push_back(cookie.name.ToString());
    return true;
  }
  // Filled while the browser's tasks run, so it is complete only after RunUntilIdle.
  std::vector<std::string> names;

 private:
  IMPLEMENT_REFCOUNTING(CookieNames);
};

TEST_F(Zm5_MainWndTest, ClosingToTheNotificationAreaDeletesTheBrowsersSessionCookiesOnceItRuns) {
  MainWindowUnderTest& window = OpenWindow();
  window.Close();
  EXPECT_EQ(CefCookieManager::GetGlobalManager(), nullptr) << "before the browser's start a close does nothing";
  window.ShowAndActivate();
  // Starts the browser, after which the global cookie manager is there. The window was shown again
  // first, so that the second close is a real one.
  ASSERT_TRUE(app_->Initialize(u"Zemro/1.0"));
  // Without has_expires a cookie lasts for the browser session, which makes this the one the close
  // has to delete.
  CefCookie session;
  session.name = CefString("session");
  CefCookie login = session;
  login.name = CefString("login");
  // An expiry turns the copy into a persistent cookie, which must survive the close. Apart from
  // the name this is the difference between the two.
  login.has_expires = true;
  cef_time_from_timet(1893456000, &login.expires);
  ASSERT_TRUE(CefCookieManager::GetGlobalManager()->SetCookie(CefString("https://my.zemro.com/"), session));
  ASSERT_TRUE(CefCookieManager::GetGlobalManager()->SetCookie(CefString("https://my.zemro.com/"), login));
  window.Close();
  // The deletion is carried out by browser tasks. Visiting before they have run could still find
  // the session cookie.
  webview::fake::RunUntilIdle();
  // Holds a reference of its own, so the names can still be read after the browser has been shut
  // down.
  CefRefPtr<CookieNames> left(new CookieNames);
  CefCookieManager::GetGlobalManager()->VisitAllCookies(left.get());
  webview::fake::RunUntilIdle();
  cef_shutdown();
  EXPECT_EQ(left->names, std::vector<std::string>{"login"});
}

TEST_F(Zm5_MainWndTest, TheCurrentTabIsLoadedAgainOnlyWhenForcedOrTheStore) {
  struct Row {
    const char16_t* tab;
    bool force;
    int requests;
  };
  // The first ShowTab loads the tab once. The second adds a request when forced, giving 2 for
  // tab_protection, or when the tab is tab_market, giving 2 even unforced.
  const Row rows[] = {{u"tab_protection", false, 1}, {u"tab_protection", true, 2}, {u"tab_market", false, 2}};
  for (const Row& row : rows) {
    // The second row repeats the first row's tab, so the expected counts hold only because
    // OpenWindow starts each row with an empty request list.
    MainWindowUnderTest& window = OpenWindow();
    window.ShowTab(row.tab, u"page_status", false);
    window.ShowTab(row.tab, u"page_status", row.force);
    // The window asks for a tab's markup under its name with "res:" in front.
    EXPECT_EQ(Requests(std::u16string(u"res:") + row.tab), row.requests) << crt::Utf16ToUtf8(row.tab);
    EXPECT_EQ(window.CurrentTab(), row.tab);
    EXPECT_NE(window.Find(row.tab).get_attribute("cur"), nullptr);
  }
}

// The pointer's press and release at the middle of the element, as the window gets them.
void ClickAtMiddle(HWND window, const htmlayout::dom::element& target) {
  // Root-relative coordinates are used as the window's client coordinates in the mouse messages. A
  // failed ASSERT leaves only this helper, and the calling test goes on.
  RECT box{};
  ASSERT_EQ(HTMLayoutGetElementLocation(target, &box, ROOT_RELATIVE | BORDER_BOX), HLDOM_OK);
  ASSERT_GT(box.right, box.left) << "the element is shown";
  // A box from 10 to 50 across is clicked at 30. The middle keeps clear of borders and of
  // neighbouring elements.
  const LPARAM at = MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageW(window, WM_LBUTTONUP, 0, at);
  // Runs what the click has posted, so the caller can check the result straight away.
  win32::testing::DispatchPending();
}

TEST_F(Zm5_MainWndTest, AClickOnATaskItemRunsItsCommand) {
  MainWindowUnderTest& window = OpenWindow();
  // Searched for inside the task bar and by class, so that another element with the same id
  // elsewhere is not picked.
  htmlayout::dom::element clean = window.Find(u"tasks").find_first(u".sub[id=\"dust_ranger_item\"]");
  ASSERT_TRUE(clean.is_valid());
  // Shown as for an installation whose clean-up service is on.
  clean.remove_attribute("force_hidden");
  clean.remove_attribute("hidden");
  // Brings the layout up to date after the attributes are gone. ClickAtMiddle needs a box with a
  // width and refuses an element that is still hidden.
  clean.update();
  ClickAtMiddle(window.GetHwnd(), clean);
  EXPECT_EQ(window.ContentsBody(), u"skipfast_page") << "the clean-up service's page, as the Parts open it";
  EXPECT_NE(clean.get_attribute("cur"), nullptr) << "the clicked item is the current one";
}

// By clicks only: a parent item opens the shared sub-menu with its own entries beside the bar, and an entry loads
// its page, marking itself and its parent item.
TEST_F(Zm5_MainWndTest, AParentItemOpensItsSubMenuAndAnEntryLoadsItsPage) {
  // Handed over before the window opens, so the behaviour is known when the document's task bar is
  // loaded.
  app_->LinkGlobalBehavior(std::make_unique<ZmBehav_TaskBar>());
  MainWindowUnderTest& window = OpenWindow();
  const htmlayout::dom::element scanItem = window.Find(u"scan_item");
  const htmlayout::dom::element subMenu = window.Find(u"sub_menu");
  ASSERT_TRUE(scanItem.is_valid() && subMenu.is_valid());
  ClickAtMiddle(window.GetHwnd(), scanItem);
  // The popup state tells whether the sub-menu is open. The rest of the test needs it open, so a
  // failure stops here.
  ASSERT_TRUE(subMenu.get_state(STATE_POPUP));
  // The sub-menu is shared by the parent items, so it records the id of the item that opened it.
  EXPECT_EQ(std::u16string(subMenu.get_attribute("caller")), u"scan_item");
  EXPECT_NE(scanItem.get_attribute("expanded"), nullptr);
  const htmlayout::dom::element entry = subMenu.find_first(u"li[cmd=\"load_page:page_scan\"]");
  RECT box{};
  ASSERT_EQ(HTMLayoutGetElementLocation(entry, &box, ROOT_RELATIVE | BORDER_BOX), HLDOM_OK);
  EXPECT_GT(box.bottom, box.top) << "the scan item's entries are the ones shown";
  // An entry that is not displayed still answers HLDOM_OK but has a box without height, so top and
  // bottom are compared instead of the result code.
  ASSERT_EQ(HTMLayoutGetElementLocation(subMenu.find_first(u"li[cmd=\"load_page:page_sandbox\"]"), &box,
                                        ROOT_RELATIVE | BORDER_BOX),
            HLDOM_OK);
  EXPECT_EQ(box.bottom, box.top) << "another item's entries are not";
  // The entry lies in the popup, yet the click is sent to the main window with root-relative
  // coordinates like the others.
  ClickAtMiddle(window.GetHwnd(), entry);
  EXPECT_EQ(window.ContentsBody(), u"scan_page");
  EXPECT_FALSE(subMenu.get_state(STATE_POPUP)) << "a chosen entry closes the sub-menu";
  EXPECT_NE(entry.get_attribute("cur"), nullptr);
  EXPECT_NE(scanItem.get_attribute("cur"), nullptr);
  EXPECT_EQ(window.Find(u"protection_item").get_attribute("cur"), nullptr);
}

TEST_F(Zm5_MainWndTest, LoadingAnotherPageMovesTheCurrentMarkToItsTaskItem) {
  MainWindowUnderTest& window = OpenWindow();
  const htmlayout::dom::element tasks = window.Find(u"tasks");
  ASSERT_TRUE(tasks.is_valid());
  // One window runs through the rows in this order. It opens on the status page, so page_status
  // comes third, when the mark has already moved away and has to come back.
  const std::pair<const char16_t*, const char16_t*> rows[] = {
      {u"page_scan", u"scan_item"},
      {u"page_update", u"update_item"},
      {u"page_status", u"protection_item"},
      // The clean-up service's own item is hidden here: its page is one of the tools'.
      {u"page_skipfast", u"tools_item"}};
  for (const auto& [page, item] : rows) {
    ShowPage(page);
    std::vector<std::u16string> current;
    // Gathers all marked elements below the task bar. Comparing the whole list also catches an old
    // mark that was not removed.
    for (const htmlayout::dom::element& marked : tasks.find_all(u"[cur]")) {
      // A marked element without an id is kept as an empty text, so it spoils the comparison
      // instead of passing unseen.
      const char16_t* id = marked.get_attribute("id");
      current.emplace_back(id != nullptr ? id : u"");
    }
    EXPECT_EQ(current, std::vector<std::u16string>{item}) << crt::Utf16ToUtf8(page);
  }
}

// The headline and the tiles' captions are set by the page's behaviour and again by the window's localisation
// when the page loads: both write capitals, so neither path shows the other case.
TEST_F(Zm5_MainWndTest, TheStatusPageReadsInCapitalsAfterALoadAndAfterABroadcast) {
  MainWindowUnderTest& window = OpenWindow();
  auto text = [&](const char16_t* id) {
    const htmlayout::dom::element found = window.Find(id);
    return found.is_valid() ? found.text() : std::u16string(u"<missing>");
  };
  // Each tile's caption, and whether it holds a small letter.
  auto expectCapitalCaptions = [&] {
    const std::vector<htmlayout::dom::element> captions = window.Find(u"tiles_lane").find_all(".tile .command");
    // Inside a lambda a failed ASSERT ends only the lambda, so the headline checks of the test
    // still run.
    ASSERT_EQ(captions.size(), 4u);
    for (const htmlayout::dom::element& caption : captions) {
      const std::u16string shown = caption.text();
      // Needed beside the next check, which an empty caption would pass as well.
      EXPECT_FALSE(shown.empty());
      EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](char16_t c) { return c >= u'a' && c <= u'z'; }))
          << crt::Utf16ToUtf8(shown);
    }
  };
  EXPECT_EQ(text(u"main_status_text"), u"YOU ARE PROTECTED") << "on the load";
  expectCapitalCaptions();

  window.SendNotification(AppEvent::kStatusChanged, 0);
  EXPECT_EQ(text(u"main_status_text"), u"YOU ARE PROTECTED") << "after the broadcast";

  // Going to another page and back makes the status page load a second time, as asking for the
  // current page again need not load it.
  ShowPage(u"page_scan");
  ShowPage(u"page_status");
  EXPECT_EQ(text(u"main_status_text"), u"YOU ARE PROTECTED") << "on the next load";
  expectCapitalCaptions();
}

TEST_F(Zm5_MainWndTest, AnEmptyPageIsStillRecordedAsCurrent) {
  MainWindowUnderTest& window = OpenWindow();
  // The window opened on page_status, so an empty answer below shows that the empty name replaced
  // it and was not ignored.
  window.ShowTab(u"", u"", false);
  EXPECT_EQ(window.ContentsPage(), u"");
}

TEST_F(Zm5_MainWndTest, TheEngineStateFollowsOnlyChangesAfterTheFirstNotice) {
  MainWindowUnderTest& window = OpenWindow();
  ShowPage(u"page_scan");
  // Drops the request made by ShowPage, so anything found after the notice was caused by the
  // notice.
  window.requested.clear();
  window.SendNotification(AppEvent::kStatusChanged, 0);
  EXPECT_EQ(window.ContentsPage(), u"page_scan");
  EXPECT_TRUE(window.requested.empty()) << "the first notice only records the state";

  // The setting is changed before the notice, since the window compares the state at the notice
  // with the one it recorded last.
  SetEngineStopped(true);
  window.SendNotification(AppEvent::kStatusChanged, 0);
  EXPECT_EQ(window.ContentsPage(), u"page_status");
  EXPECT_EQ(window.ContentsBody(), u"status_page");

  // Leaves the status page again while the engine is stopped. The restart can then be seen to keep
  // this page and not to lead anywhere else.
  ShowPage(u"page_scan");
  window.requested.clear();
  SetEngineStopped(false);
  window.SendNotification(AppEvent::kStatusChanged, 0);
  EXPECT_EQ(window.ContentsPage(), u"page_scan");
  EXPECT_EQ(Requests(u"res:page_scan"), 1) << "a running engine reloads the current page";
  window.requested.clear();
  // The same notice with the state unchanged since the last one, so there is nothing to follow.
  window.SendNotification(AppEvent::kStatusChanged, 0);
  EXPECT_TRUE(window.requested.empty()) << "no change, no reload";
}

TEST_F(Zm5_MainWndTest, TheMinimumSizeIsTheRootsOrTheDefaultWithinTheWorkArea) {
  struct Row {
    LONG workHeight;
    LONG width;
    LONG height;
  };
  // In a work area 1040 high the default 795 by 560 fits. In one 500 high the height becomes 496,
  // four below the work area, and the width stays.
  const Row rows[] = {{1040, 795, 560}, {500, 795, 496}};
  // Never opened, so it has no root element to measure and the default size applies.
  MainWindowUnderTest withoutRoot(frameHost_.get(), *customLogo_);
  for (const Row& row : rows) {
    // Replaces the display until the end of this turn of the loop: a 1920 by 1080 screen at 96 dpi
    // with the row's work area.
    win32::ScopedDisplay display({1920, 1080, {0, 0, 1920, row.workHeight}, 96});
    MINMAXINFO info{};
    withoutRoot.OnGetMinMaxInfo(&info);
    EXPECT_EQ(info.ptMinTrackSize.x, row.width) << row.workHeight;
    EXPECT_EQ(info.ptMinTrackSize.y, row.height) << row.workHeight;
  }

  MainWindowUnderTest& window = OpenWindow();
  INT minWidth = 0;
  INT maxWidth = 0;
  INT height = 0;
  // The order is fixed: the height is asked for at the minimum width, so that width has to be
  // known first.
  ASSERT_EQ(HTMLayoutGetElementIntrinsicWidths(window.GetRootElement(), &minWidth, &maxWidth), HLDOM_OK);
  ASSERT_EQ(HTMLayoutGetElementIntrinsicHeight(window.GetRootElement(), minWidth, &height), HLDOM_OK);
  MINMAXINFO info{};
  // Sent as a message because this window has a handle, while the one above had its handler called
  // directly.
  window.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, minWidth);
  EXPECT_EQ(info.ptMinTrackSize.y, height);
}

TEST_F(Zm5_MainWndTest, TheCaptionsControlsAreHitWithTheirEdgesAndTheRestDragsTheWindow) {
  MainWindowUnderTest& window = OpenWindow();
  RECT box{};
  ASSERT_EQ(HTMLayoutGetElementLocation(window.Find(u"share"), &box, ROOT_RELATIVE | BORDER_BOX), HLDOM_OK);
  RECT frame{};
  window.GetWindowRect(&frame);
  // WM_NCHITTEST carries screen coordinates, so the window's corner is added to the root-relative
  // ones. The casts to WORD keep the low 16 bits that MAKELPARAM packs.
  const auto hit = [&](LONG x, LONG y) {
    return window.SendMessage(WM_NCHITTEST, 0,
                              MAKELPARAM(static_cast<WORD>(frame.left + x), static_cast<WORD>(frame.top + y)));
  };
  // Both corners count as the control, the right and bottom edges included, although a RECT
  // usually leaves those out. One pixel left of the box is caption again.
  for (const POINT& edge : {POINT{box.left, box.top}, POINT{box.right, box.bottom}}) {
    EXPECT_NE(hit(edge.x, edge.y), HTCAPTION) << edge.x << "," << edge.y;
  }
  EXPECT_EQ(hit(box.left - 1, box.top), HTCAPTION);
}

TEST_F(Zm5_MainWndTest, EnterSavesEveryBoundValueOnlyFromAnEditableElement) {
  struct Row {
    const char16_t* target;
    BOOL handled;
    bool saved;
  };
  const Row rows[] = {{u"plain", FALSE, false}, {u"name", TRUE, true}};
  MainWindowUnderTest& window = OpenWindow();
  ShowPage(u"page_firewall");
  ASSERT_EQ(window.ContentsBody(), u"firewall_page");
  // The factory has no adapter classes yet: the save shows in the page's provider being told.
  for (const Row& row : rows) {
    // Emptied for each row, so a commit found below was caused by this key press.
    ClearJournal();
    KEY_PARAMS enter;
    enter.cmd = KEY_DOWN;
    // 13 is the virtual key code of Enter.
    enter.key_code = 13;
    enter.target = window.Find(row.target);
    // The handler is called directly. TRUE means the key was used up, which goes together with the
    // save, and FALSE leaves Enter to the element.
    EXPECT_EQ(window.handle_key(enter.target, enter), row.handled) << crt::Utf16ToUtf8(row.target);
    EXPECT_EQ(Journal().find("Firewall::CommitChanges") != std::string::npos, row.saved) << Journal();
  }
}

TEST_F(Zm5_MainWndTest, ASavedValueTellsThePagesProvider) {
  struct Row {
    const char16_t* page;
    const char* told;
  };
  // The firewall's provider shows a commit of its own in the journal. For the web page the check
  // is that its provider is asked for.
  const Row rows[] = {{u"page_firewall", "Firewall::CommitChanges() -> 0"}, {u"page_web", "GetProvider(WebShield)"}};
  for (const Row& row : rows) {
    MainWindowUnderTest& window = OpenWindow();
    ShowPage(row.page);
    ClearJournal();
    BEHAVIOR_EVENT_PARAMS changed;
    // With SINKING the event reaches the window on its way down, before the target itself, which
    // is why the handler must answer FALSE.
    changed.cmd = BUTTON_STATE_CHANGED | SINKING;
    changed.heTarget = window.Find(u"name");
    EXPECT_FALSE(window.handle_event(changed.heTarget, changed)) << "the element's own handling goes on";
    EXPECT_NE(Journal().find(row.told), std::string::npos) << Journal();
  }
}

TEST_F(Zm5_MainWndTest, TheReloadHookAsksTheTrayWindowToReloadTheLanguage) {
  // The hidden owner has to exist first, as the tray window is created on it.
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  MainWindowUnderTest window(frameHost_.get(), *customLogo_);
  window.ReloadHook();
  // Both ends of the filter are the same message, and finding it in the queue shows that the hook
  // posted it and did not wait for the reload.
  MSG message{};
  EXPECT_TRUE(PeekMessageW(&message, app_->TrayIcon().GetSafeHwnd(), 0x83F2, 0x83F2, PM_REMOVE));
}

TEST_F(Zm5_MainWndTest, TheTraysTimersAreHandedToTheTray) {
  ASSERT_TRUE(app_->ConnectEngine());
  clock_.Advance(1000);
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  const HWND tray = app_->TrayIcon().GetSafeHwnd();
  // A green engine that changed since the tray last looked: the icon animates on its 100 ms timer.
  ASSERT_EQ(SendMessageW(tray, WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kStatusChanged), 0), 0);
  MainWindowUnderTest window(frameHost_.get(), *customLogo_);
  // Makes the 100 ms timer due. Without the step the queue would hold no WM_TIMER to take out.
  clock_.Advance(100);
  MSG message{};
  // Taken out but not dispatched, so the tray can get it only through PreTranslateMessage below.
  ASSERT_TRUE(PeekMessageW(&message, tray, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(message.wParam, kTrayAnimationTimer);
  EXPECT_TRUE(window.PreTranslateMessage(&message)) << "the tray took its timer";
}

// For what the application does at its start. The simulated engine's settings stay in place while
// the application object is replaced.
class Zm5_AppMainWindowTest : public Zm5_MainWndTest {
 protected:
  // Runs before the base fixtures' members are destroyed, so the browser is shut down while the
  // application object still exists.
  ~Zm5_AppMainWindowTest() override { cef_shutdown(); }

  void StartAgain() {
    // Destroys the old application before the new one is built. With the assignment alone both
    // would exist for a moment.
    app_.reset();
    app_ = std::make_unique<Zm5_App>();
    ASSERT_TRUE(app_->ConnectEngine());
    // Last, so that the journal holds only what the test does after the start.
    ClearJournal();
  }
  static void SetEdition(int32_t edition) { SetEngineInt(u"zemrocfg://enginesim/State/Edition", edition); }
  DWORD HideBalloon() const {
    DWORD value = 0;
    apptest::Context(*app_).Core()->GetUIValue(u"HideBalloon", &value, sizeof value);
    return value;
  }
  // Looks back as far as the last ClearJournal, which StartAgain makes the last start.
  bool SoundPlayed() const { return Journal().find("PlaySound(140)") != std::string::npos; }
};

TEST_F(Zm5_AppMainWindowTest, TheWindowsAreMadeWithoutTheMainWindowsOwnAndTheTrayIsAskedForTheRest) {
  StartAgain();
  app_->CreateMainWindow();
  ASSERT_NE(app_->MainWindow(), nullptr);
  // The window object is there and registered as the main window, but its handle is left for the
  // first show.
  EXPECT_EQ(app_->MainWindow()->GetSafeHwnd(), nullptr);
  EXPECT_EQ(AfxGetMainWnd(), app_->MainWindow());
  EXPECT_NE(app_->OwnerWindow().GetSafeHwnd(), nullptr);
  const HWND tray = app_->TrayIcon().GetSafeHwnd();
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(app_->engineEventWindow, tray);
  EXPECT_TRUE(app_->WindowsReady());
  EXPECT_EQ(app_->AppTitle(), htmlui::LanguageString(183));
  MSG message{};
  EXPECT_TRUE(PeekMessageW(&message, tray, 0x800B, 0x800B, PM_REMOVE));
  // Each message is fetched by its own number, so the order in which the two were posted does not
  // matter here.
  ASSERT_TRUE(PeekMessageW(&message, tray, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(message.wParam, 2u);
  EXPECT_EQ(message.lParam, 0);
}

TEST_F(Zm5_AppMainWindowTest, OnlyTheFirstStartShowsTheBalloonAndABusinessEditionPlaysNoSound) {
  struct Row {
    int32_t edition;
    bool sound;
  };
  for (const Row& row : {Row{1, true}, Row{14, false}}) {
    // Set before StartAgain, so that the new application finds the edition when it connects.
    SetEdition(row.edition);
    StartAgain();
    // The previous row's start has stored 1, so the value is put back to 0 to make this a first
    // start again.
    const DWORD notShown = 0;
    apptest::Context(*app_).Core()->SetUIValue(u"HideBalloon", &notShown, sizeof notShown);
    app_->CreateMainWindow();
    const TrayBalloon& balloon = app_->FirstStartBalloon();
    EXPECT_TRUE(balloon.show) << row.edition;
    // Checked first because two empty texts would pass the comparison with the language string.
    EXPECT_FALSE(balloon.title.empty());
    EXPECT_EQ(balloon.title, htmlui::LanguageString(3605));
    EXPECT_EQ(balloon.text, htmlui::LanguageString(3606));
    EXPECT_EQ(HideBalloon(), 1u);
    EXPECT_EQ(SoundPlayed(), row.sound) << row.edition;

    // A second start with the stored value of 1: neither balloon nor sound, whatever the edition.
    // The cleared journal keeps the first start's sound out of the check.
    StartAgain();
    app_->CreateMainWindow();
    EXPECT_FALSE(app_->FirstStartBalloon().show) << row.edition;
    EXPECT_FALSE(SoundPlayed()) << row.edition;
  }
}

}  // namespace
