/*
 * Turns pointer, key, timer and script events on the bar into opening, moving and closing a single
 * popup. A click reaches OpenSubMenu through OnCommand; a hover goes through HoverParentItem,
 * which marks the item with "pending_sub_menu" and starts a timer whose tick looks that mark up
 * again. Delayed closing runs from ArmHideTimer to HideSubMenu. The two timers exclude each other:
 * arming or cancelling the hide timer also drops a pending opening, so a stale hover cannot open
 * the popup afterwards.
 */
#include "behaviors/ZmBehav_TaskBar.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "crt/Format.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlrender/Geometry.h"
#include "htmlui/EngineExports.h"
#include "htmlui/ZmApp.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/StyleMirror.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CWinThread.h"
#include "mfc/CWnd.h"
#include "utilities/SystemFacts.h"
#include "win32/Recorders.h"
#include "win32/Window.h"

namespace {

using htmlayout::dom::element;

constexpr UINT kEscapeKey = 27;
// These delays are in milliseconds. When the pointer leaves the bar the popup has less time left
// than when it moves on to a plain item.
constexpr UINT kHoverOpenDelay = 400;
constexpr UINT kLeaveHideDelay = 200;
constexpr UINT kItemHoverHideDelay = 500;
constexpr const char* kOpenPopupSelector = ".sub_menu:popup";

using BeforeMenuCloseSetter = void (*)(std::function<bool(HWND)>);

std::u16string ArgumentText(const XCALL_PARAMS& call) {
  return call.argc > 0 ? json::value::from(call.argv[0]).get_string() : std::u16string();
}

element ElementOfWindow(HELEMENT bar, std::u16string_view id) { return GetElementByIdInSameWindowOf(bar, id); }

void FocusWithTab(element target) { target.set_state(STATE_FOCUS | STATE_TABFOCUS); }

// The popup's x beside the bar: right of it, or left of it for right-to-left languages.
int SubMenuLeft(HELEMENT bar, HELEMENT subMenu) {
  // For right-to-left the result is the popup's left edge, reckoned from its widest intrinsic
  // width. With a client width of 1000, a bar from 800 to 1000 and a popup 150 wide, it is 800 +
  // 1000 - 150 - 1000 = 650, so the popup ends at 800, where the bar begins.
  RECT box{};
  HTMLayoutGetElementLocation(bar, &box, ROOT_RELATIVE | CONTENT_BOX);
  if (!htmlui::IsRightToLeftLanguage(htmlui::UiLanguageId())) {
    return box.right;
  }
  RECT client{};
  GetClientRect(element(bar).get_element_hwnd(false), &client);
  INT minimal = 0;
  INT maximal = 0;
  HTMLayoutGetElementIntrinsicWidths(subMenu, &minimal, &maximal);
  return box.left + (client.right - client.left) - maximal - box.right;
}

RECT BorderBoxOf(HELEMENT target) {
  RECT box{};
  HTMLayoutGetElementLocation(target, &box, ROOT_RELATIVE | BORDER_BOX);
  return box;
}

// Level with the parent item that opened it, so that it reads as that item's menu; lifted where the window's
// foot would cut it. Its height depends on the caller's entries, so it is measured once they show.
void PlaceBesideItem(element subMenu, HELEMENT item) {
  RECT client{};
  GetClientRect(subMenu.get_element_hwnd(false), &client);
  const RECT menu = BorderBoxOf(subMenu);
  // In a client area 600 high a menu of 250 may start at 350 at the lowest: an item at 100 keeps
  // its menu at 100, one at 400 gets it at 350. A menu taller than the window makes this negative,
  // and the outer max then pins it to 0 so that its top stays visible.
  const int lowest = static_cast<int>(client.bottom - (menu.bottom - menu.top));
  const int top = std::max(0, std::min(static_cast<int>(BorderBoxOf(item).top), lowest));
  subMenu.set_style_attribute("top", crt::FormatW(u"%dpx", top).c_str());
}

}  // namespace

ZmBehav_TaskBar::ZmBehav_TaskBar()
    : ZmBehav("ZmBehav_TaskBar",
              HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL) {}

void ZmBehav_TaskBar::attached(HELEMENT) {
  // The callback is looked up by its exported name at run time; if the engine lacks it, the bar
  // goes without the hook.
  if (const auto setter = htmlui::FindEngineExport<BeforeMenuCloseSetter>("_HTMLayoutSetBeforeMenuCloseCallback@24")) {
    setter(&ZmBehav_TaskBar::BeforeMenuClose);
  }
}

// Vetoes closing in one case only: the popup belongs to the main window and the pointer is over a
// parent item of its menu bar. Clicking or hovering from one parent item to another thus keeps the
// popup open, and OpenSubMenu can move it instead of showing it anew.
bool ZmBehav_TaskBar::BeforeMenuClose(HWND popupWindow) {
  CWnd* mainWindow = AfxGetMainWnd();
  if (mainWindow == nullptr || GetParent(popupWindow) != mainWindow->GetSafeHwnd()) {
    return true;
  }
  const element menuBar = GetElementByIdInWindow(mainWindow->GetSafeHwnd(), u"menu-bar");
  return !menuBar.is_valid() || !menuBar.find_first(".parent.item:hover").is_valid();
}

BOOL ZmBehav_TaskBar::handle_mouse(HELEMENT bar, MOUSE_PARAMS& params) {
  if (params.cmd == MOUSE_LEAVE) {
    ArmHideTimer(bar, kLeaveHideDelay);
  }
  return ZmBehav::handle_mouse(bar, params);
}

BOOL ZmBehav_TaskBar::handle_key(HELEMENT bar, KEY_PARAMS& params) {
  if (params.key_code == kEscapeKey) {
    HideSubMenu(bar);
    return TRUE;
  }
  return ZmBehav::handle_key(bar, params);
}

BOOL ZmBehav_TaskBar::handle_timer(HELEMENT bar, TIMER_PARAMS& params) {
  // Returning FALSE ends the timer, so each delay fires once per arming.
  if (params.timerId == kSubMenuTimer) {
    OpenPendingSubMenu(bar);
    return FALSE;
  }
  if (params.timerId == kHideTimer) {
    // Clears the "hide_timer_running" mark as well; were it left behind, ArmHideTimer would take
    // the timer for running and never start it again.
    CancelHideTimer(bar);
    HideSubMenu(bar);
    return FALSE;
  }
  return ZmBehav::handle_timer(bar, params);
}

void ZmBehav_TaskBar::OpenPendingSubMenu(HELEMENT bar) {
  element pending = element(bar).find_first(".parent[pending_sub_menu]");
  if (!pending.is_valid()) {
    return;
  }
  // The mark goes before the check on the body, so a hover that is refused because of the "na"
  // attribute is used up and not tried again later.
  pending.remove_attribute("pending_sub_menu");
  const element body = ElementOfWindow(bar, u"body");
  if (!body.is_valid() || body.get_attribute("na") == nullptr) {
    OpenSubMenu(bar, pending);
  }
}

BOOL ZmBehav_TaskBar::handle_scripting_call(HELEMENT bar, XCALL_PARAMS& call) {
  const std::string_view method = call.method_name != nullptr ? call.method_name : "";
  if (method == "ItemHover") {
    // If the hide timer is already running, its earlier deadline stands, since ArmHideTimer does
    // not restart it.
    ArmHideTimer(bar, kItemHoverHideDelay);
    SetTracking(bar, nullptr);
    return TRUE;
  }
  if (method == "SubMenuHover") {
    CancelHideTimer(bar);
    if (call.argc > 0) {
      SetTracking(bar, ElementOfWindow(bar, ArgumentText(call)));
    }
    return TRUE;
  }
  if (method == "ParentItemHover") {
    HoverParentItem(bar, call);
    return TRUE;
  }
  return ZmBehav::handle_scripting_call(bar, call);
}

void ZmBehav_TaskBar::HoverParentItem(HELEMENT bar, const XCALL_PARAMS& call) {
  SetTracking(bar, nullptr);
  // The hide timer is stopped by hand here because CancelHideTimer would also drop a pending
  // opening, which must survive the early returns below.
  element(bar).remove_attribute("hide_timer_running");
  element(bar).set_timer(0, kHideTimer);
  if (call.argc == 0) {
    return;
  }
  element item = ElementOfWindow(bar, ArgumentText(call));
  if (!item.is_valid() || item.find_first(kOpenPopupSelector).is_valid()) {
    return;
  }
  // Takes the mark off the item hovered before, so that only one item is pending when the timer
  // fires, and the full delay starts again for the new one.
  CancelSubMenuTimer(bar);
  item.set_attribute("pending_sub_menu", u"");
  element(bar).set_timer(kHoverOpenDelay, kSubMenuTimer);
}

BOOL ZmBehav_TaskBar::handle_event(HELEMENT bar, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd == (MENU_ITEM_ACTIVE | SINKING)) {
    FocusWithTab(event.heTarget);
    return FALSE;
  }
  if (event.cmd == BUTTON_PRESS && event.heTarget != nullptr) {
    const element target(event.heTarget);
    // Entries without a "cmd" attribute fall through to the base class.
    if (target.test("#sub_menu li") && target.get_attribute("cmd") != nullptr) {
      return RunSubMenuEntry(bar, event.heTarget);
    }
  }
  if (event.cmd == (POPUP_DISMISSED | SINKING)) {
    SetTracking(bar, nullptr);
  } else if (event.cmd == POPUP_READY && event.heTarget != nullptr) {
    const element target(event.heTarget);
    element(target).set_state(STATE_FOCUS);
    // Announces the popup to accessibility clients, with the element's uid as the object id.
    NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPSTART, element(bar).get_element_hwnd(true),
                   static_cast<LONG>(target.get_element_uid()), 0);
  }
  return ZmBehav::handle_event(bar, event);
}

// The command is built from the entry's attribute before the popup is hidden, so it no longer
// needs the entry. The window gets the first chance to handle it; ExecuteEx runs when there is no
// window or the window declines. With a screen reader active, the focus then moves to the
// contents, because the popup that held it is gone.
BOOL ZmBehav_TaskBar::RunSubMenuEntry(HELEMENT bar, HELEMENT entry) {
  ZmHtm_Base* window = GetHtmWindowOfElement(bar);
  ZmHtm_Command command(element(entry).get_attribute("cmd"));
  command.Track(window);
  HideSubMenu(bar);
  if (window == nullptr || !window->HandleHtmlCommand(command)) {
    command.ExecuteEx(nullptr);
  }
  ZmApp* application = GetZmApp();
  if (application != nullptr && application->IsScreenReaderActive()) {
    if (element contents = ElementOfWindow(bar, u"contents"); contents.is_valid()) {
      FocusWithTab(contents);
    }
  }
  return TRUE;
}

// A plain item only stops the timers and returns false, which leaves its command to be handled
// elsewhere. A parent item opens its sub-menu without the hover delay and is reported as handled.
bool ZmBehav_TaskBar::OnCommand(std::u16string_view, HELEMENT bar, HELEMENT target) {
  const element item(target);
  if (!item.test(".item")) {
    return false;
  }
  CancelHideTimer(bar);
  if (!item.test(".parent.item")) {
    return false;
  }
  OpenSubMenu(bar, target);
  return true;
}

void ZmBehav_TaskBar::OpenSubMenu(HELEMENT bar, HELEMENT item) {
  element subMenu = ElementOfWindow(bar, u"sub_menu");
  if (!subMenu.is_valid()) {
    return;
  }
  const char16_t* id = element(item).get_attribute("id");
  // "caller" names the item whose entries the popup is to show, so it is set before the popup is
  // shown and measured.
  subMenu.set_attribute("caller", id != nullptr ? id : u"");
  SetTracking(bar, item);
  if (!subMenu.get_state(STATE_POPUP)) {
    CancelHideTimer(bar);
    subMenu.show_popup_at(POINT{SubMenuLeft(bar, subMenu), BorderBoxOf(item).top}, !IsAnimationDisabled());
  }
  // An open sub-menu another parent item takes over moves to that item.
  PlaceBesideItem(subMenu, item);
}

void ZmBehav_TaskBar::HideSubMenu(HELEMENT bar) {
  element shown = element(bar).find_first(kOpenPopupSelector);
  if (shown.is_valid()) {
    shown.hide_popup();
  }
  SetTracking(bar, nullptr);
}

// Keeps at most one parent item "expanded": the old mark is removed before the new one is set,
// which also works when both are the same item. Passing null clears the mark and sets "tracking"
// to 0.
void ZmBehav_TaskBar::SetTracking(HELEMENT bar, HELEMENT item) {
  element menu(bar);
  menu.set_attribute("tracking", item != nullptr ? u"1" : u"0");
  if (element expanded = menu.find_first(".parent.item[expanded]"); expanded.is_valid()) {
    expanded.remove_attribute("expanded");
  }
  if (item != nullptr) {
    element(item).set_attribute("expanded", u"");
  }
}

// A pending opening is dropped even when no popup is open. The running mark keeps repeated hover
// events from pushing the close further back: a second call 100 ms after the first leaves the
// original deadline in place.
void ZmBehav_TaskBar::ArmHideTimer(HELEMENT bar, UINT delay) {
  CancelSubMenuTimer(bar);
  element menu(bar);
  if (menu.find_first(kOpenPopupSelector).is_valid() && menu.get_attribute("hide_timer_running") == nullptr) {
    menu.set_attribute("hide_timer_running", u"");
    menu.set_timer(delay, kHideTimer);
  }
}

void ZmBehav_TaskBar::CancelHideTimer(HELEMENT bar) {
  element menu(bar);
  menu.remove_attribute("hide_timer_running");
  // An interval of 0 removes the timer.
  menu.set_timer(0, kHideTimer);
  CancelSubMenuTimer(bar);
}

void ZmBehav_TaskBar::CancelSubMenuTimer(HELEMENT bar) {
  element menu(bar);
  if (element pending = menu.find_first(".parent[pending_sub_menu]"); pending.is_valid()) {
    pending.remove_attribute("pending_sub_menu");
  }
  menu.set_timer(0, kSubMenuTimer);
}
