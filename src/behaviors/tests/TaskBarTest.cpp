/*
 * Exercises the task bar's sub-menu and the marking of the current menu item on fixture pages. The
 * task bar tests call the behaviour's handlers with hand-made events or go through its script
 * methods, then read the outcome from attributes and states left on the elements, such as caller,
 * tracking, expanded and pending_sub_menu. Hover and hide delays follow the host's clock, which
 * moves only through Advance. The menu tests look at the cur attribute alone.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BehaviorTestHost.h"
#include "FixturePage.h"
#include "behaviors/MarkCurrentMenuItem.h"
#include "behaviors/ZmBehav_TaskBar.h"
#include "crt/Format.h"
#include "hlengine/DomElement.h"
#include "hlengine/ExtraCallbacks.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlrender/Geometry.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "mfc/CWnd.h"
#include "modules/Modules.h"
#include "win32/Recorders.h"
#include "win32/testing/MessagePump.h"

namespace behaviors::testing {
namespace {

using htmlayout::dom::element;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TaskBarTest : public ::testing::Test {
 protected:
  TaskBarTest() {
    htmlui::SetUiLanguageId(1033);
    host_.Load(FixturePage("taskbar.htm"));
  }
  // The language is a global setting that the right-to-left test changes, so it is put back for
  // the tests that follow.
  ~TaskBarTest() override { htmlui::SetUiLanguageId(1033); }

  element Find(const char16_t* id) const { return host_.Find(u"#" + std::u16string(id)); }
  element Bar() const { return Find(u"bar"); }
  // Tests for presence only: an attribute with an empty value counts as there.
  bool Has(const char16_t* id, const char* attribute) const { return Find(id).get_attribute(attribute) != nullptr; }
  std::u16string Attribute(const char16_t* id, const char* attribute) const {
    const char16_t* value = Find(id).get_attribute(attribute);
    return value != nullptr ? value : u"(none)";
  }
  bool SubMenuShown() const { return Find(u"sub_menu").get_state(STATE_POPUP); }
  // Moves the clock first and then dispatches, so that timers which came due are handled before
  // the call returns.
  void Advance(uint64_t milliseconds) {
    host_.Clock().Advance(milliseconds);
    win32::testing::DispatchPending();
  }
  // A null argument calls the method with argc 0; argv still points to a valid value that is then
  // not counted.
  bool Call(const char* method, const char16_t* argument = nullptr) {
    XCALL_PARAMS call;
    call.methodID = XCALL;
    call.method_name = method;
    const json::value value(std::u16string_view(argument != nullptr ? argument : u""));
    VALUE raw = value.raw();
    call.argc = argument != nullptr ? 1 : 0;
    call.argv = &raw;
    const bool handled = Bar().call_behavior_method(&call);
    ValueClear(&call.retval);
    return handled;
  }
  void LeaveBar() {
    MOUSE_PARAMS leave;
    leave.cmd = MOUSE_LEAVE;
    leave.target = Bar();
    bar_.handle_mouse(Bar(), leave);
  }
  // A failed ASSERT leaves only this helper, not the calling test, which then goes on without an
  // open sub-menu.
  void OpenToolsByClick() {
    EXPECT_TRUE(bar_.OnCommand(u"tools", Bar(), Find(u"tools")));
    ASSERT_TRUE(SubMenuShown());
  }

  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_;
  // Declared before host_, so that the host and its page are destroyed while the behaviour still
  // exists.
  ZmBehav_TaskBar bar_;
  BehaviorTestHost host_;
};

TEST_F(TaskBarTest, LeavingTheBarWithoutASubMenuStartsNoHideTimer) {
  LeaveBar();
  EXPECT_FALSE(Has(u"bar", "hide_timer_running"));
}

TEST_F(TaskBarTest, AClickOnAParentItemOpensItsSubMenuAndAPlainItemIsACommand) {
  OpenToolsByClick();
  EXPECT_EQ(Attribute(u"sub_menu", "caller"), u"tools");
  EXPECT_EQ(Attribute(u"bar", "tracking"), u"1");
  EXPECT_TRUE(Has(u"tools", "expanded"));
  // False leaves the click to be routed on as an ordinary command, whereas a parent item is taken
  // by the bar.
  EXPECT_FALSE(bar_.OnCommand(u"home", Bar(), Find(u"home")));
}

TEST_F(TaskBarTest, ASecondParentHoverReplacesThePendingItemAndRestartsTheDelay) {
  EXPECT_TRUE(Call("ParentItemHover", u"tools"));
  Advance(200);
  Call("ParentItemHover", u"more");
  EXPECT_FALSE(Has(u"tools", "pending_sub_menu"));
  EXPECT_TRUE(Has(u"more", "pending_sub_menu"));
  // This makes 599 ms since the first hover but only 399 since the second. The sub-menu is still
  // closed, so the delay of 400 counts from the later hover.
  Advance(399);
  EXPECT_FALSE(SubMenuShown());
  Advance(1);
  EXPECT_TRUE(SubMenuShown());
  EXPECT_EQ(Attribute(u"sub_menu", "caller"), u"more");
  EXPECT_FALSE(Has(u"more", "pending_sub_menu"));
}

TEST_F(TaskBarTest, APendingSubMenuDoesNotOpenWhileTheWindowIsInactive) {
  Find(u"body").set_attribute("na", u"");
  Call("ParentItemHover", u"tools");
  Advance(400);
  EXPECT_FALSE(SubMenuShown());
  // The pending mark goes when the delay runs out although nothing opened, so the item does not
  // wait for the window to become active.
  EXPECT_FALSE(Has(u"tools", "pending_sub_menu"));
}

TEST_F(TaskBarTest, TheHideTimerClosesTheSubMenuAndSubMenuHoverCancelsIt) {
  OpenToolsByClick();
  LeaveBar();
  EXPECT_TRUE(Has(u"bar", "hide_timer_running"));
  Advance(150);
  // Hovering the sub-menu 150 ms after the bar was left cancels the hide timer, and a further 500
  // ms change nothing.
  EXPECT_TRUE(Call("SubMenuHover", u"tools"));
  EXPECT_FALSE(Has(u"bar", "hide_timer_running"));
  Advance(500);
  EXPECT_TRUE(SubMenuShown());
  // Hovering a plain item starts the hide delay afresh: the sub-menu is still there at 499 ms and
  // gone at 500.
  Call("ItemHover");
  Advance(499);
  EXPECT_TRUE(SubMenuShown());
  Advance(1);
  EXPECT_FALSE(SubMenuShown());
  EXPECT_EQ(Attribute(u"bar", "tracking"), u"0");
  EXPECT_FALSE(Has(u"tools", "expanded"));
}

TEST_F(TaskBarTest, AShownPopupTakesTheFocusAndIsAnnouncedAndADismissedOneEndsTracking) {
  OpenToolsByClick();
  // Opening the sub-menu may have recorded events already; they are dropped so that only the one
  // raised by POPUP_READY is counted.
  win32::ClearRecorders();
  BEHAVIOR_EVENT_PARAMS ready;
  ready.cmd = POPUP_READY;
  ready.heTarget = Find(u"sub_menu");
  bar_.handle_event(Bar(), ready);
  EXPECT_TRUE(Find(u"sub_menu").get_state(STATE_FOCUS));
  const std::vector<win32::WinEventCall> events = win32::RecordedWinEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, EVENT_SYSTEM_MENUPOPUPSTART);
  EXPECT_EQ(events[0].window, host_.Hwnd());
  // Here the element's uid travels as the object id, while the event's window is the host's.
  EXPECT_EQ(events[0].objectId, static_cast<LONG>(Find(u"sub_menu").get_element_uid()));
  BEHAVIOR_EVENT_PARAMS dismissed;
  dismissed.cmd = POPUP_DISMISSED | SINKING;
  dismissed.heTarget = Find(u"sub_menu");
  bar_.handle_event(Bar(), dismissed);
  EXPECT_EQ(Attribute(u"bar", "tracking"), u"0");
  EXPECT_FALSE(Has(u"tools", "expanded"));
}

TEST_F(TaskBarTest, AnActiveMenuItemTakesFocusAndTabFocus) {
  BEHAVIOR_EVENT_PARAMS active;
  active.cmd = MENU_ITEM_ACTIVE | SINKING;
  active.heTarget = Find(u"home");
  // The focus is set as a side effect, and false lets the event travel on to others.
  EXPECT_FALSE(bar_.handle_event(Bar(), active));
  EXPECT_EQ(Find(u"home").get_state() & (STATE_FOCUS | STATE_TABFOCUS),
            static_cast<UINT>(STATE_FOCUS | STATE_TABFOCUS));
}

TEST_F(TaskBarTest, EscapeHidesTheSubMenu) {
  OpenToolsByClick();
  KEY_PARAMS escape;
  escape.cmd = KEY_UP;
  escape.key_code = 27;
  EXPECT_TRUE(bar_.handle_key(Bar(), escape));
  EXPECT_FALSE(SubMenuShown());
}

TEST_F(TaskBarTest, ASubMenuEntryIsTrackedClosesTheSubMenuAndRunsUnhandled) {
  OpenToolsByClick();
  BEHAVIOR_EVENT_PARAMS press;
  press.cmd = BUTTON_PRESS;
  press.heTarget = host_.Find(u"#sub_menu li");
  // The bar takes the press itself, so the entry's command reaches the application through
  // runCommand, and it is tracked once.
  EXPECT_TRUE(bar_.handle_event(Bar(), press));
  EXPECT_FALSE(SubMenuShown());
  EXPECT_THAT(app_.Calls(u"runCommand"), ElementsAre(u"app:scan"));
  EXPECT_EQ(app_.Calls(u"TrackHtmlCommand").size(), 1u);
}

RECT BorderBox(HELEMENT element) {
  RECT box{};
  // Positions are relative to the root, so boxes of different elements can be compared with each
  // other.
  HTMLayoutGetElementLocation(element, &box, ROOT_RELATIVE | BORDER_BOX);
  return box;
}

TEST_F(TaskBarTest, ARightToLeftLanguageOpensTheSubMenuToTheLeft) {
  OpenToolsByClick();
  EXPECT_EQ(BorderBox(Find(u"sub_menu")).left, BorderBox(Bar()).right);
  // The sub-menu is closed first, so that it is placed anew under the other language.
  ZmBehav_TaskBar::HideSubMenu(Bar());
  // A mirrored page has its bar on the right.
  htmlui::SetUiLanguageId(1037);
  // The automatic margin pushes the bar to the right, which leaves room on its left for the
  // sub-menu; the check that bar.left is above 0 confirms that it moved.
  Bar().set_style_attribute("margin-left", u"auto");
  OpenToolsByClick();
  const RECT subMenu = BorderBox(Find(u"sub_menu"));
  const RECT bar = BorderBox(Bar());
  EXPECT_GT(bar.left, 0);
  EXPECT_LT(subMenu.left, bar.left);
  EXPECT_NEAR(subMenu.right, bar.left, 4) << "the sub-menu ends about where the bar begins";
}

// Level with the item that opened it, also when another item takes the open sub-menu over; a sub-menu that
// would reach below the window's foot is lifted to end there.
TEST_F(TaskBarTest, TheSubMenuOpensBesideItsParentItemInsideTheWindow) {
  OpenToolsByClick();
  EXPECT_EQ(BorderBox(Find(u"sub_menu")).top, BorderBox(Find(u"tools")).top);
  EXPECT_EQ(BorderBox(Find(u"sub_menu")).left, BorderBox(Bar()).right);
  // The two items must lie at different heights, or the check after the takeover would also pass
  // for a sub-menu that had not moved.
  ASSERT_GT(BorderBox(Find(u"more")).top, BorderBox(Find(u"tools")).top);
  EXPECT_TRUE(bar_.OnCommand(u"more", Bar(), Find(u"more")));
  EXPECT_EQ(BorderBox(Find(u"sub_menu")).top, BorderBox(Find(u"more")).top);
  ZmBehav_TaskBar::HideSubMenu(Bar());

  RECT client{};
  GetClientRect(host_.Hwnd(), &client);
  // Ten pixels more than the room between the item's top and the window's foot. With the foot at
  // 600 and the item at 100 the height is 510, which would reach 610, so the sub-menu has to start
  // above the item.
  const int tallest = static_cast<int>(client.bottom - BorderBox(Find(u"more")).top) + 10;
  Find(u"sub_menu").set_style_attribute("height", crt::FormatW(u"%dpx", tallest).c_str());
  EXPECT_TRUE(bar_.OnCommand(u"more", Bar(), Find(u"more")));
  const RECT lifted = BorderBox(Find(u"sub_menu"));
  EXPECT_EQ(lifted.bottom, client.bottom);
  EXPECT_LT(lifted.top, BorderBox(Find(u"more")).top);
}

TEST_F(TaskBarTest, TheMenuStaysWhileAParentItemOfTheMainWindowsBarIsHovered) {
  hlengine::testing::EngineWindow mainWindow;
  mainWindow.Load("<html><body><div id='menu-bar'><div class='parent item' id='p'>p</div></div></body></html>");
  // This popup belongs to the main window, unlike elsewhere, and the callback treats the two
  // differently.
  hlengine::testing::EngineWindow popup(mainWindow.Hwnd(), 5);
  hlengine::testing::EngineWindow elsewhere;
  CWnd main;
  main.Attach(mainWindow.Hwnd());
  app_.m_pMainWnd = &main;
  // What the engine module the application loaded keeps from the bar's attach.
  const auto extraCallbacks = reinterpret_cast<hlengine::ExtraCallbacksFunction>(
      GetProcAddress(GetModuleHandleW(u"HTMLayout.dll"), hlengine::kExtraCallbacksSymbol));
  ASSERT_NE(extraCallbacks, nullptr);
  const auto& callback = extraCallbacks()->beforeMenuClose;
  ASSERT_TRUE(callback);
  // True lets the menu close. With p hovered, the main window's popup gets false, while a window
  // unrelated to the main window still gets true.
  EXPECT_TRUE(callback(popup.Hwnd()));
  element(mainWindow.Find(u"#p")).set_state(STATE_HOVER);
  EXPECT_FALSE(callback(popup.Hwnd()));
  EXPECT_TRUE(callback(elsewhere.Hwnd()));
  // The application must not keep a pointer to main, which is about to go out of scope. Detach
  // keeps the CWnd destructor from destroying a window that mainWindow owns.
  app_.m_pMainWnd = nullptr;
  main.Detach();
  // Without a main window the menu may close, although the item is still hovered.
  EXPECT_TRUE(ZmBehav_TaskBar::BeforeMenuClose(popup.Hwnd()));
}

class MarkCurrentMenuItemTest : public ::testing::Test {
 protected:
  MarkCurrentMenuItemTest() { host_.Load(FixturePage("menu.htm")); }
  bool Current(const char16_t* id) const {
    return element(host_.Find(u"#" + std::u16string(id))).get_attribute("cur") != nullptr;
  }
  HELEMENT Menu() const { return host_.Find(u"#menu"); }

  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_;
  BehaviorTestHost host_;
};

TEST_F(MarkCurrentMenuItemTest, AHiddenItemMarksItsParent) {
  MarkCurrentMenuItem(Menu(), u"hidden");
  EXPECT_FALSE(Current(u"home"));
  EXPECT_TRUE(Current(u"tools"));
}

TEST_F(MarkCurrentMenuItemTest, ASubMenuEntryMarksItselfAndItsParentItem) {
  // The page name passed in is not the element id: report finds the element whose id is entry, and
  // the mark goes to its parent item as well.
  MarkCurrentMenuItem(Menu(), u"report");
  EXPECT_TRUE(Current(u"entry"));
  EXPECT_TRUE(Current(u"more"));
  EXPECT_FALSE(Current(u"home"));
  // Another page's item takes the mark from the entry as well as from its parent item.
  MarkCurrentMenuItem(Menu(), u"home");
  EXPECT_TRUE(Current(u"home"));
  EXPECT_FALSE(Current(u"entry"));
  EXPECT_FALSE(Current(u"more"));
}

TEST_F(MarkCurrentMenuItemTest, AQuoteInThePageNameSelectsNothing) {
  // Pasted unchanged into a quoted attribute selector, this name would end the quote and go on to
  // select other items. It has to be treated as a plain name that matches nothing.
  MarkCurrentMenuItem(Menu(), u"home\"],.item[id");
  EXPECT_FALSE(Current(u"home"));
  EXPECT_FALSE(Current(u"tools"));
  // An empty name and a null menu must simply return; nothing is checked beyond that.
  MarkCurrentMenuItem(Menu(), u"");
  MarkCurrentMenuItem(nullptr, u"home");
}

}  // namespace
}  // namespace behaviors::testing
