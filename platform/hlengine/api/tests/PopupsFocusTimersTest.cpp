/*
 * Drives popups, keyboard focus, element timers and context menus with simulated input, and checks
 * the element states and events that result. Handlers are plain functions that get their log or
 * record through the tag, so what the tag points to must live as long as the handler can be
 * called. Popup tests share a page with an anchor and a menu; timer tests move a test clock by
 * hand and then dispatch the pending messages, so nothing depends on real time.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "hlengine/Element.h"
#include "hlengine/EventApi.h"
#include "hlengine/ExtraCallbacks.h"
#include "hlengine/GeometryProvider.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlengine/testing/TestInput.h"
#include "win32/VirtualKeys.h"
#include "win32/testing/MessagePump.h"

namespace hlengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

UINT StateOf(HELEMENT he) {
  // Starts at zero, so an element whose state cannot be read looks as if it had no state at all.
  UINT state = 0;
  HTMLayoutGetElementState(he, &state);
  return state;
}

// Logs behaviour events into the vector of codes behind the tag. The group is tested before the
// record is read, as the record's type depends on it.
BOOL RecordPopupEvents(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  const auto* event = static_cast<BEHAVIOR_EVENT_PARAMS*>(record);
  // An event passes down the tree with the SINKING flag and comes up again without it. Skipping
  // the first pass keeps one entry per event.
  if (group == HANDLE_BEHAVIOR_EVENT && !(event->cmd & SINKING)) {
    // The mask cuts off the flag bits above the code, so the entry can be compared with the plain
    // constants.
    static_cast<std::vector<UINT>*>(tag)->push_back(event->cmd & 0xFFF);
  }
  return FALSE;
}

class PopupTest : public ::testing::Test {
 protected:
  PopupTest() {
    window_.Load(
        "<html><body><div id='anchor'>anchor</div><p id='elsewhere'>x</p>"
        "<menu id='menu'><li id='one'>one</li></menu></body></html>");
    // Attached to the window rather than to an element, so events of any popup in the page reach
    // the log.
    HTMLayoutWindowAttachEventHandler(window_.Hwnd(), &RecordPopupEvents, &events_, HANDLE_BEHAVIOR_EVENT);
  }
  // The callback belongs to no window, and a test's lambda refers to its local variables, so it is
  // removed before another test could trigger it.
  ~PopupTest() override { SetBeforeMenuCloseCallback(nullptr); }
  HELEMENT Find(const char16_t* selector) { return window_.Find(selector); }
  static std::string StyleOf(HELEMENT he, const char* name) {
    LPCWSTR value = nullptr;
    HTMLayoutGetStyleAttribute(he, name, &value);
    return value ? crt::Utf16ToUtf8(value) : "";
  }
  // The value is taken without a fallback, so the element must have a box, which a menu has while
  // it is shown.
  RECT Box(HELEMENT he) { return Geometry().BorderBox(*reinterpret_cast<Element*>(he)).value(); }

  EngineWindow window_;
  std::vector<UINT> events_;
};

TEST_F(PopupTest, ShownAtAnchorAndDismissedByEscape) {
  ASSERT_EQ(HTMLayoutShowPopup(Find(u"#menu"), Find(u"#anchor"), 2), HLDOM_OK);
  // Popup and anchor carry different states: one for being shown as a popup, the other for owning
  // it. Both must go when it closes.
  EXPECT_TRUE(StateOf(Find(u"#menu")) & STATE_POPUP);
  EXPECT_TRUE(StateOf(Find(u"#anchor")) & STATE_OWNS_POPUP);
  LPCWSTR top = nullptr;
  HTMLayoutGetStyleAttribute(Find(u"#menu"), "top", &top);
  const std::u16string expected = std::u16string(u"20px");
  EXPECT_EQ(std::u16string(top), expected) << "placement 2 puts the popup below its anchor";
  EXPECT_TRUE(KeyPress(window_.Hwnd(), VK_ESCAPE));
  EXPECT_FALSE(StateOf(Find(u"#menu")) & STATE_POPUP);
  EXPECT_FALSE(StateOf(Find(u"#anchor")) & STATE_OWNS_POPUP);
  EXPECT_THAT(events_, ElementsAre(POPUP_REQUEST, POPUP_READY, POPUP_DISMISSED));
}

TEST_F(PopupTest, APopupThatWouldPassTheWindowsEdgesIsMovedBackIn) {
  RECT client{};
  GetClientRect(window_.Hwnd(), &client);
  // The first point lies where the menu fits and stays as given. The second is five pixels from
  // the right and bottom edges, so a menu wider and higher than that must move back.
  for (const POINT at : {POINT{10, 10}, POINT{client.right - 5, client.bottom - 5}}) {
    HTMLayoutShowPopupAt(Find(u"#menu"), at, FALSE);
    const RECT box = Box(Find(u"#menu"));
    const LONG width = box.right - box.left;
    const LONG height = box.bottom - box.top;
    // The smaller value wins: in a client area 800 wide, a menu of 100 asked for at 795 gets a
    // left of 700.
    EXPECT_EQ(StyleOf(Find(u"#menu"), "left"), std::to_string(std::min(at.x, client.right - width)) + "px");
    EXPECT_EQ(StyleOf(Find(u"#menu"), "top"), std::to_string(std::min(at.y, client.bottom - height)) + "px");
    // Closes the menu, so the second point is tried on a popup that is not open.
    HTMLayoutHidePopup(Find(u"#menu"));
  }
}

TEST_F(PopupTest, PressOutsideDismissesUnlessTheHostKeepsIt) {
  HTMLayoutShowPopupAt(Find(u"#menu"), POINT{10, 10}, FALSE);
  int asked = 0;
  SetBeforeMenuCloseCallback([&](HWND hwnd) {
    ++asked;
    EXPECT_EQ(hwnd, window_.Hwnd());
    // False keeps the popup open and true lets it close, so the first press is refused and the
    // second accepted.
    return asked > 1;
  });
  Click(Find(u"#elsewhere"));
  EXPECT_TRUE(StateOf(Find(u"#menu")) & STATE_POPUP);
  Click(Find(u"#elsewhere"));
  EXPECT_FALSE(StateOf(Find(u"#menu")) & STATE_POPUP);
  EXPECT_EQ(asked, 2);
}

TEST_F(PopupTest, MenuItemClickClosesThePopupMenu) {
  HTMLayoutShowPopupAt(Find(u"#menu"), POINT{10, 10}, FALSE);
  Click(Find(u"#one"));
  // The item's two events come before the dismissal, so a handler of the click still finds the
  // popup open.
  EXPECT_THAT(events_, ElementsAre(POPUP_REQUEST, POPUP_READY, MENU_ITEM_ACTIVE, MENU_ITEM_CLICK, POPUP_DISMISSED));
  // The click has already closed the menu, so hiding it again finds nothing to do and says so.
  EXPECT_EQ(HTMLayoutHidePopup(Find(u"#menu")), HLDOM_OK_NOT_HANDLED);
}

// Commands of a context menu find the row they act on as the element that owns the open popup.
BOOL RecordOwnerAtItemClick(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  const auto* event = static_cast<BEHAVIOR_EVENT_PARAMS*>(record);
  // The code is compared whole, so the sinking pass, which carries an extra flag, does not match.
  if (group == HANDLE_BEHAVIOR_EVENT && event->cmd == MENU_ITEM_CLICK) {
    auto* seen = static_cast<std::pair<HELEMENT, bool>*>(tag);
    seen->second = (StateOf(seen->first) & STATE_OWNS_POPUP) != 0;
  }
  return FALSE;
}

TEST_F(PopupTest, AnItemClickIsHandledWhileItsPopupIsStillOwned) {
  ASSERT_EQ(HTMLayoutShowPopup(Find(u"#menu"), Find(u"#anchor"), 2), HLDOM_OK);
  // The flag starts false, so it can become true only if the handler ran while the anchor still
  // owned the popup.
  std::pair<HELEMENT, bool> seen{Find(u"#anchor"), false};
  HTMLayoutWindowAttachEventHandler(window_.Hwnd(), &RecordOwnerAtItemClick, &seen, HANDLE_BEHAVIOR_EVENT);
  Click(Find(u"#one"));
  EXPECT_TRUE(seen.second);
  EXPECT_FALSE(StateOf(Find(u"#anchor")) & STATE_OWNS_POPUP) << "and it closes after";
}

// What the owner's handler saw of a popup request: the target, the source and whether the popup was shown yet.
struct PopupRequestSeen {
  HELEMENT target = nullptr;
  HELEMENT source = nullptr;
  bool popupShown = false;
  int count = 0;
};

// Copies what the request says and reads the popup's state at that very moment, since it changes
// as soon as the popup is shown. The exact comparison of the code leaves out the sinking pass, so
// one request counts as one.
BOOL RecordPopupRequest(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  const auto* event = static_cast<BEHAVIOR_EVENT_PARAMS*>(record);
  if (group == HANDLE_BEHAVIOR_EVENT && event->cmd == POPUP_REQUEST) {
    auto* seen = static_cast<PopupRequestSeen*>(tag);
    seen->target = event->heTarget;
    seen->source = event->he;
    seen->popupShown = (StateOf(event->he) & STATE_POPUP) != 0;
    ++seen->count;
  }
  return FALSE;
}

// Shows the menu below the anchor when the anchor is pressed, so the popup opens while a click is routed.
BOOL ShowMenuOnPress(LPVOID tag, HELEMENT he, UINT group, LPVOID record) {
  // The tag is the menu to show, and the element the handler is attached to serves as the anchor.
  const auto* mouse = static_cast<MOUSE_PARAMS*>(record);
  if (group == HANDLE_MOUSE && mouse->cmd == MOUSE_DOWN) {
    HTMLayoutShowPopup(static_cast<HELEMENT>(tag), he, 2);
  }
  return FALSE;
}

TEST_F(PopupTest, TheOwnerIsAskedForThePopupBeforeItShows) {
  struct Row {
    const char* what;
    const char16_t* owner;
    // Lambdas without captures convert to this plain function pointer, so each row can carry its
    // own way of showing the menu.
    void (*show)(HELEMENT menu, HELEMENT anchor);
  };
  const Row rows[] = {
      {"shown at its anchor", u"#anchor", [](HELEMENT menu, HELEMENT anchor) { HTMLayoutShowPopup(menu, anchor, 2); }},
      {"shown at a point: the popup owns itself", u"#menu",
       [](HELEMENT menu, HELEMENT) {
         HTMLayoutShowPopupAt(menu, POINT{10, 10}, FALSE);
       }},
      {"shown while a click is routed", u"#anchor",
       [](HELEMENT menu, HELEMENT anchor) {
         // The handler is attached for this one click, so the menu opens from inside the routing
         // of the mouse press.
         HTMLayoutAttachEventHandler(anchor, &ShowMenuOnPress, menu);
         Click(anchor);
         HTMLayoutDetachEventHandler(anchor, &ShowMenuOnPress, menu);
       }},
  };
  for (const Row& row : rows) {
    PopupRequestSeen seen;
    // A fresh record is attached for each row and detached before the checks, so the counts of the
    // rows do not add up.
    HTMLayoutAttachEventHandler(Find(row.owner), &RecordPopupRequest, &seen);
    row.show(Find(u"#menu"), Find(u"#anchor"));
    HTMLayoutDetachEventHandler(Find(row.owner), &RecordPopupRequest, &seen);
    EXPECT_EQ(seen.count, 1) << row.what;
    EXPECT_EQ(seen.target, Find(row.owner)) << row.what;
    EXPECT_EQ(seen.source, Find(u"#menu")) << row.what;
    EXPECT_FALSE(seen.popupShown) << row.what << ": asked before it shows";
    EXPECT_TRUE(StateOf(Find(u"#menu")) & STATE_POPUP) << row.what;
    // Leaves the menu closed, because the next row has to find it not yet shown.
    HTMLayoutHidePopup(Find(u"#menu"));
  }
}

TEST(FocusTest, TabCyclesThroughFocusableElementsAndShiftTabGoesBack) {
  EngineWindow window;
  window.Load(
      "<html><body><input id='a'><p>text</p><button id='b'>b</button><button id='off' disabled>x</button>"
      "<div id='c' tabindex='0'>c</div><div tabindex='-1'>no</div></body></html>");
  std::vector<std::u16string> visited;
  auto focused = [&] {
    // The disabled button is looked for as well, so that a focus landing there would be named
    // instead of reported as "none".
    for (const char16_t* id : {u"#a", u"#b", u"#c", u"#off"}) {
      if (StateOf(window.Find(id)) & STATE_FOCUS) {
        return std::u16string(id);
      }
    }
    return std::u16string(u"none");
  };
  for (int i = 0; i < 4; ++i) {
    KeyPress(window.Hwnd(), VK_TAB);
    visited.push_back(focused());
  }
  KeyPress(window.Hwnd(), VK_TAB, SHIFT_KEY_PRESSED);
  visited.push_back(focused());
  // The fourth Tab wraps from the last element to the first, and Shift+Tab wraps the other way.
  // The disabled button and the element with tabindex -1 are passed over.
  EXPECT_THAT(visited, ElementsAre(u"#a", u"#b", u"#c", u"#a", u"#c"));
}

TEST(FocusTest, MoveFocusFollowsTheTabOrderBothWays) {
  EngineWindow window;
  window.Load("<html><body><input id='a'><p id='p'>text</p><button id='b'>b</button><input id='c'></body></html>");
  Focus(window.Find(u"#b"));
  // The paragraph cannot take the focus. The move counts from the focused button and goes to "c",
  // not to the first stop after the paragraph.
  ASSERT_EQ(HTMLayoutMoveFocus(window.Find(u"#p"), FALSE), HLDOM_OK);
  EXPECT_TRUE(StateOf(window.Find(u"#c")) & STATE_FOCUS);
  HTMLayoutMoveFocus(window.Find(u"#p"), FALSE);
  EXPECT_TRUE(StateOf(window.Find(u"#a")) & STATE_FOCUS);
  // Going back from the first element wraps to the last.
  HTMLayoutMoveFocus(window.Find(u"#p"), TRUE);
  EXPECT_TRUE(StateOf(window.Find(u"#c")) & STATE_FOCUS);
  EXPECT_EQ(HTMLayoutMoveFocus(nullptr, FALSE), HLDOM_INVALID_HANDLE);
}

std::u16string IdOf(HELEMENT he) {
  LPCWSTR id = nullptr;
  HTMLayoutGetAttributeByName(he, "id", &id);
  return id ? std::u16string(id) : std::u16string(u"?");
}

// A style rule on ":focusable" too, so that the test's own look at styles is part of what is shown.
constexpr const char* kFocusPage =
    "<html><head><style>:focusable { color: red } .gone { display: none }</style></head><body>"
    "<input id='a'><p>text</p><button id='b'>b</button><button id='off' disabled>x</button>"
    "<div disabled><input id='inside-off'></div><input id='hidden' class='gone'>"
    "<widget id='dd' type='select-dropdown'><option>x</option></widget><widget id='bar' type='progress'/>"
    "<widget id='scroll' type='vscrollbar'/>"
    "<div id='c' tabindex='0'>c</div><div tabindex='-1'>no</div></body></html>";

TEST(FocusTest, FocusableMatchesWhatTabReaches) {
  EngineWindow window;
  window.Load(kFocusPage);
  std::vector<std::u16string> reached;
  for (int i = 0; i < 4; ++i) {
    KeyPress(window.Hwnd(), VK_TAB);
    // The list also names elements that must not be reached, so a wrong stop would appear in the
    // result.
    for (const char16_t* id : {u"#a", u"#b", u"#dd", u"#c", u"#off", u"#inside-off", u"#hidden", u"#bar", u"#scroll"}) {
      if (StateOf(window.Find(id)) & STATE_FOCUS) {
        reached.push_back(IdOf(window.Find(id)));
      }
    }
  }
  std::vector<std::u16string> matched;
  HTMLayoutSelectElementsW(
      window.Root(), u":focusable",
      [](HELEMENT he, LPVOID list) {
        static_cast<std::vector<std::u16string>*>(list)->push_back(IdOf(he));
        // FALSE lets the selection go on to the next match; the aim is to collect them all.
        return FALSE;
      },
      &matched);
  EXPECT_THAT(reached, ElementsAre(u"a", u"b", u"dd", u"c"));
  // Tab order and selector order can be compared directly, because the reachable elements of this
  // page are visited in document order.
  EXPECT_EQ(matched, reached);
  EXPECT_TRUE(StateOf(window.Find(u"#dd")) & STATE_FOCUSABLE);
  EXPECT_FALSE(StateOf(window.Find(u"#off")) & STATE_FOCUSABLE);
}

TEST(FocusTest, AnElementIsEnabledWhenNeitherItNorAnAncestorIsDisabled) {
  EngineWindow window;
  window.Load(kFocusPage);
  struct Case {
    const char16_t* selector;
    BOOL enabled;
  };
  for (const Case& row : {Case{u"#a", TRUE}, Case{u"#off", FALSE}, Case{u"#inside-off", FALSE}, Case{u"#c", TRUE}}) {
    // The start value is neither TRUE nor FALSE, so the comparison fails if the call leaves it
    // untouched.
    BOOL enabled = 2;
    ASSERT_EQ(HTMLayoutIsElementEnabled(window.Find(row.selector), &enabled), HLDOM_OK);
    EXPECT_EQ(enabled, row.enabled) << crt::Utf16ToUtf8(row.selector);
  }
  // The state bit is set without the attribute being written, to show that either one disables the
  // element.
  HTMLayoutSetElementState(window.Find(u"#c"), STATE_DISABLED, 0, TRUE);
  BOOL enabled = TRUE;
  HTMLayoutIsElementEnabled(window.Find(u"#c"), &enabled);
  EXPECT_FALSE(enabled) << "the disabled state counts as the attribute does";
  EXPECT_EQ(HTMLayoutIsElementEnabled(window.Find(u"#c"), nullptr), HLDOM_INVALID_PARAMETER);
}

BOOL RecordFocus(LPVOID tag, HELEMENT he, UINT group, LPVOID record) {
  const auto* focus = static_cast<FOCUS_PARAMS*>(record);
  // Events for other targets and the sinking pass are left out, so each change of this element's
  // focus gives one line.
  if (group == HANDLE_FOCUS && focus->target == he && !(focus->cmd & SINKING)) {
    static_cast<std::vector<std::string>*>(tag)->push_back(focus->cmd == FOCUS_GOT ? "got" : "lost");
  }
  return FALSE;
}

TEST(FocusTest, SettingTheFocusStateMovesTheFocus) {
  EngineWindow window;
  window.Load("<html><body><input id='a'><input id='b'></body></html>");
  std::vector<std::string> events;
  HTMLayoutAttachEventHandlerEx(window.Find(u"#a"), &RecordFocus, &events, HANDLE_FOCUS);
  Focus(window.Find(u"#a"));
  // The focus is moved through the state call instead of the focus helper. The first input must
  // lose its state and be told so, as if the user had moved on.
  HTMLayoutSetElementState(window.Find(u"#b"), STATE_FOCUS, 0, TRUE);
  EXPECT_FALSE(StateOf(window.Find(u"#a")) & STATE_FOCUS);
  EXPECT_THAT(events, ElementsAre("got", "lost"));
}

struct TimerLog {
  std::vector<UINT_PTR> ticks;
  // Far above the number of ticks in these tests, so a timer keeps running unless a test lowers
  // it.
  size_t keepFor = 100;
  static BOOL Tick(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
    if (group != HANDLE_TIMER) {
      return FALSE;
    }
    auto* log = static_cast<TimerLog*>(tag);
    log->ticks.push_back(static_cast<TIMER_PARAMS*>(record)->timerId);
    // The answer decides whether the timer goes on. With a limit of 2, the first tick compares 1
    // with 2 and continues; the second compares 2 with 2 and stops it.
    return log->ticks.size() < log->keepFor;
  }
};

class ElementTimerTest : public ::testing::Test {
 protected:
  ElementTimerTest() {
    window_.Load("<html><body><div id='t'>t</div></body></html>");
    HTMLayoutAttachEventHandlerEx(Target(), &TimerLog::Tick, &log_, HANDLE_TIMER);
  }
  HELEMENT Target() { return window_.Find(u"#t"); }
  void Advance(uint64_t milliseconds) {
    // Moving the clock makes timers due; dispatching the messages afterwards is what delivers
    // their ticks.
    window_.Clock().Advance(milliseconds);
    win32::testing::DispatchPending();
  }

  EngineWindow window_;
  TimerLog log_;
};

TEST_F(ElementTimerTest, FiresOnlyWhenTheClockAdvances) {
  HTMLayoutSetTimerEx(Target(), 100, 7);
  HTMLayoutSetTimer(Target(), 250);
  // Dispatches without moving the clock, to show that messages alone make no timer fire.
  win32::testing::DispatchPending();
  EXPECT_THAT(log_.ticks, IsEmpty());
  Advance(99);
  EXPECT_THAT(log_.ticks, IsEmpty());
  Advance(1);
  EXPECT_THAT(log_.ticks, ElementsAre(7u));
  Advance(150);
  // At 250 the first timer has ticked for 100 and 200, and the second, set without an identifier,
  // reports 0 for its 250.
  EXPECT_THAT(log_.ticks, ElementsAre(7u, 7u, 0u));
}

TEST_F(ElementTimerTest, HandlerAnsweringFalseStopsItsTimer) {
  log_.keepFor = 2;
  HTMLayoutSetTimerEx(Target(), 10, 1);
  // Five periods pass but two ticks are logged, because the second one answers FALSE.
  for (int i = 0; i < 5; ++i) {
    Advance(10);
  }
  EXPECT_THAT(log_.ticks, ElementsAre(1u, 1u));
}

TEST_F(ElementTimerTest, ZeroMillisecondsStopsAndRemovalEndsIt) {
  HTMLayoutSetTimerEx(Target(), 10, 1);
  // A period of zero for the same identifier cancels the timer set on the line before.
  HTMLayoutSetTimerEx(Target(), 0, 1);
  Advance(20);
  EXPECT_THAT(log_.ticks, IsEmpty());
  HTMLayoutSetTimerEx(Target(), 10, 2);
  // The timer is still set when its element leaves the tree, and the time that passes afterwards
  // brings no tick.
  HTMLayoutDetachElement(Target());
  Advance(20);
  EXPECT_THAT(log_.ticks, IsEmpty());
}

}  // namespace
}  // namespace hlengine::testing

namespace hlengine::testing {
namespace {

TEST(ContextMenuTest, RightClickSetsUpAndShowsTheNamedMenu) {
  EngineWindow window;
  window.Load(
      "<html><head><style>#area { context-menu: selector(#ctx) }</style></head><body>"
      "<div id='area'><span id='inner'>x</span></div><menu id='ctx'><li>cut</li></menu></body></html>");
  std::vector<UINT> events;
  HTMLayoutWindowAttachEventHandler(window.Hwnd(), &RecordPopupEvents, &events, HANDLE_BEHAVIOR_EVENT);
  // The click lands on the span, which has no menu in its own style. The search goes up to the
  // enclosing element, whose style selects the menu.
  RightClick(window.Find(u"#inner"));
  // The request and the setup come before the menu is shown as a popup, so a handler can still act
  // on the menu at that point.
  EXPECT_THAT(events, ElementsAre(CONTEXT_MENU_REQUEST, CONTEXT_MENU_SETUP, POPUP_REQUEST, POPUP_READY));
  EXPECT_TRUE(StateOf(window.Find(u"#ctx")) & STATE_POPUP);
  EXPECT_TRUE(StateOf(window.Find(u"#area")) & STATE_OWNS_POPUP) << "the element whose style names the menu owns it";
  EXPECT_FALSE(StateOf(window.Find(u"#inner")) & STATE_OWNS_POPUP);
}

}  // namespace
}  // namespace hlengine::testing
