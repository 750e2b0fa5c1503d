/*
 * Gives dialogs their keyboard handling: Escape cancels, Enter presses a button and Tab moves the
 * focus. Before Enter or Tab is used, the control that has the key is asked through WM_GETDLGCODE
 * whether it wants it. Whatever is not used this way is translated and dispatched here, so a
 * message loop must leave alone a message for which IsDialogMessageW returned TRUE.
 */
#include <vector>

#include "win32/Input.h"
#include "win32/MessageQueue.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"

namespace {

// The edit controls' "select all" (EM_SETSEL with 0 and -1), sent to a control Tab moves into.
constexpr UINT kSetSelectionMessage = 0x00B1;

bool BelongsToDialog(HWND dialog, HWND window) { return window == dialog || IsChild(dialog, window); }

LRESULT DialogCodeOf(HWND control, MSG* message) {
  return control
             ? SendMessageW(control, WM_GETDLGCODE, message ? message->wParam : 0, reinterpret_cast<LPARAM>(message))
             : 0;
}

void Click(HWND dialog, int id, HWND control) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// The dialog's controls Tab stops at, in z-order: visible, enabled and WS_TABSTOP.
std::vector<HWND> TabStops(HWND dialog) {
  std::vector<HWND> stops;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(child) && IsWindowEnabled(child)) {
      stops.push_back(child);
    }
  }
  return stops;
}

void MoveFocus(HWND dialog, bool backwards) {
  const auto stops = TabStops(dialog);
  if (stops.empty()) {
    return;
  }
  const HWND focus = GetFocus();
  // An index equal to the size means that the focus is on none of the stops.
  size_t current = stops.size();
  for (size_t index = 0; index < stops.size(); ++index) {
    // The focus may sit in a window inside a stop, as with the edit field of a combo box; the stop
    // then counts as focused.
    if (stops[index] == focus || IsChild(stops[index], focus)) {
      current = index;
    }
  }
  size_t next = 0;
  if (current == stops.size()) {
    next = backwards ? stops.size() - 1 : 0;
  } else {
    // Adding size - 1 steps back by one without the unsigned index going below zero: with three
    // stops, going back from 0 gives (0 + 2) % 3 = 2.
    next = (current + (backwards ? stops.size() - 1 : 1)) % stops.size();
  }
  SetFocus(stops[next]);
  if (DialogCodeOf(stops[next], nullptr) & DLGC_HASSETSEL) {
    SendMessageW(stops[next], kSetSelectionMessage, 0, -1);
  }
}

// Enter clicks the focused push button, else the default push button, else IDOK.
void PressDefault(HWND dialog) {
  const HWND focus = GetFocus();
  if (BelongsToDialog(dialog, focus) && focus != dialog && (DialogCodeOf(focus, nullptr) & DLGC_UNDEFPUSHBUTTON)) {
    Click(dialog, GetDlgCtrlID(focus), focus);
    return;
  }
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (DialogCodeOf(child, nullptr) & DLGC_DEFPUSHBUTTON) {
      // A disabled default button still ends the search, so Enter then clicks nothing and does not
      // fall through to IDOK.
      if (IsWindowEnabled(child)) {
        Click(dialog, GetDlgCtrlID(child), child);
      }
      return;
    }
  }
  Click(dialog, IDOK, GetDlgItem(dialog, IDOK));
}

}  // namespace

BOOL IsDialogMessageW(HWND dialog, MSG* message) {
  if (!dialog || !message || !BelongsToDialog(dialog, message->hwnd)) {
    return FALSE;
  }
  if (message->message == WM_KEYDOWN) {
    // The answer matters for Enter and Tab alone; Escape cancels whatever the control wants.
    const LRESULT wants = message->hwnd == dialog ? 0 : DialogCodeOf(message->hwnd, message);
    switch (message->wParam) {
      case VK_ESCAPE:
        Click(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
        return TRUE;
      case VK_RETURN:
        if (!(wants & DLGC_WANTALLKEYS)) {
          PressDefault(dialog);
          return TRUE;
        }
        break;
      case VK_TAB:
        if (!(wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
          MoveFocus(dialog, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
          return TRUE;
        }
        break;
      default:
        break;
    }
  }
  TranslateMessage(message);
  DispatchMessageW(message);
  return TRUE;
}
