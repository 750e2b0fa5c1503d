/*
 * Answers the messages that a window procedure passes on, so a window works without handling
 * everything itself. Text and icon messages read or write the window's record under the shared
 * state lock. Others are turned into further messages or calls: a caption press becomes a system
 * command, a system close becomes WM_CLOSE, and WM_CLOSE destroys the window. Those follow-up
 * messages go through SendMessageW, so the window's own procedure sees each of them before it
 * comes back here. Dialogs get a variant that answers three messages differently and leaves the
 * rest to the common procedure.
 */
#include <utility>

#include "SharedState.h"
#include "WindowInternals.h"
#include "win32/MessageQueue.h"
#include "win32/PaintRequests.h"
#include "win32/Window.h"
#include "win32/WindowBars.h"
#include "win32/WindowMoves.h"

using namespace win32::detail;

namespace {

// Tells the sender to activate the window and still deliver the mouse message that caused it.
constexpr LRESULT MA_ACTIVATE = 1;

LRESULT SetText(HWND window, LPCWSTR text) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowRecord(window);
  if (!record) {
    return FALSE;
  }
  // A null text clears the title: the record then holds an empty string.
  record->text = text ? text : u"";
  return TRUE;
}

LRESULT GetText(HWND window, WPARAM capacity, LPWSTR buffer) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowRecord(window);
  // A window without a record gives 0, which the caller can't tell from an empty text.
  return record ? CopyText(record->text, buffer, static_cast<int>(capacity)) : 0;
}

LRESULT GetTextLength(HWND window) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowRecord(window);
  return record ? static_cast<LRESULT>(record->text.size()) : 0;
}

// The icon of that size before; the window keeps the handle, its maker still owns the icon.
LRESULT SetIcon(HWND window, WPARAM size, HICON icon) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowRecord(window);
  if (!record) {
    return 0;
  }
  HICON& slot = size == ICON_BIG ? record->bigIcon : record->smallIcon;
  return reinterpret_cast<LRESULT>(std::exchange(slot, icon));
}

// Any size but the big one is the small one (ICON_SMALL2 among them).
LRESULT GetIcon(HWND window, WPARAM size) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowRecord(window);
  return record ? reinterpret_cast<LRESULT>(size == ICON_BIG ? record->bigIcon : record->smallIcon) : 0;
}

// Both halves are read as signed, since a point left of or above the origin is negative: the word
// 0xFFF6 becomes -10 and not 65526.
POINT ScreenPointOf(LPARAM point) {
  return POINT{static_cast<SHORT>(LOWORD(point)), static_cast<SHORT>(HIWORD(point))};
}

// Turns a screen point into one counted from the window's outer top left corner, frame included.
// With the window at (100, 50), the screen point (110, 70) becomes (10, 20).
POINT WindowPointOf(HWND window, LPARAM screenPoint) {
  POINT point = ScreenPointOf(screenPoint);
  RECT rect{};
  GetWindowRect(window, &rect);
  return POINT{point.x - rect.left, point.y - rect.top};
}

// The size and move notifications that follow a position change, as the home default procedure sends.
void NotifyPositionChanged(HWND window, const WINDOWPOS& position) {
  RECT rect{};
  GetClientRect(window, &rect);
  // The flags say what did not change, so a clear SWP_NOMOVE means the window moved.
  if (!(position.flags & SWP_NOMOVE)) {
    // The cast keeps the low 16 bits, so a negative coordinate survives packing: -5 travels as
    // 0xFFFB and a reader that takes signed words gets -5 back.
    SendMessageW(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(position.x), static_cast<WORD>(position.y)));
  }
  // A changed frame (a scroll bar shown or hidden) may change the client's size as a new size does.
  const bool frameResizedClient = (position.flags & SWP_FRAMECHANGED) && !(position.flags & SWP_NOCLIENTSIZE);
  if (!(position.flags & SWP_NOSIZE) || frameResizedClient) {
    WPARAM kind = IsZoomed(window) ? SIZE_MAXIMIZED : (IsIconic(window) ? SIZE_MINIMIZED : SIZE_RESTORED);
    SendMessageW(window, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(rect.right), static_cast<WORD>(rect.bottom)));
  }
}

void RunSystemCommand(HWND window, WPARAM command, LPARAM point) {
  // The low four bits may carry a hit test code and are dropped before comparing: the caption
  // press sends SC_MOVE | HTCAPTION, 0xF012, which has to match SC_MOVE, 0xF010.
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      SendMessageW(window, WM_CLOSE, 0, 0);
      break;
    case SC_MOVE:
      win32::MoveWindowByPointer(window, ScreenPointOf(point));
      break;
    case SC_MINIMIZE:
      ShowWindow(window, SW_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      ShowWindow(window, SW_MAXIMIZE);
      break;
    case SC_RESTORE:
      ShowWindow(window, SW_RESTORE);
      break;
    default:
      break;
  }
}

void PaintByDefault(HWND window) {
  if (win32::DefaultPainter painter = win32::GetDefaultPainter()) {
    painter(window);
    return;
  }
  // Without a painter the request is taken and thrown away, so the message is answered with
  // nothing drawn.
  win32::PaintRequest ignored;
  win32::TakePaintRequest(window, ignored);
}

// A child that does not turn with the wheel hands it to its parent, so a turn over a list's header or a page's
// control still scrolls what holds it.
LRESULT WheelToParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The style is tested first because GetParent gives the owner of a popup, which must not receive
  // its wheel turns. When a parent passes the message on to the default procedure it climbs one
  // more level, until a procedure handles it or a window without WS_CHILD is reached.
  HWND parent = (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
  return parent ? SendMessageW(parent, message, wParam, lParam) : 0;
}

}  // namespace

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // FALSE here would make the creation of the window fail.
    case WM_NCCREATE:
      return TRUE;
    // A window that wants to ask before closing has to handle WM_CLOSE itself and not pass it on.
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SETTEXT:
      return SetText(window, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
      return GetText(window, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH:
      return GetTextLength(window);
    case WM_SETICON:
      return SetIcon(window, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON:
      return GetIcon(window, wParam);
    case WM_PAINT:
      PaintByDefault(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_WINDOWPOSCHANGED:
      // lParam must point to a WINDOWPOS that stays valid during the call. A procedure that
      // handles this message without passing it on gets no WM_MOVE or WM_SIZE from here.
      NotifyPositionChanged(window, *reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_ACTIVATE:
      // Only the low word holds the activation state; the high word tells whether the window is
      // minimized.
      if (LOWORD(wParam) != WA_INACTIVE) {
        SetFocus(window);
      }
      return 0;
    case WM_NCACTIVATE:
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_NCHITTEST:
      // lParam holds screen coordinates, while the bars are tested in window coordinates.
      return win32::HitTestWindowBars(window, WindowPointOf(window, lParam));
    case WM_NCPAINT:
      if (auto paint = win32::GetWindowBarHandlers().paint) {
        paint(window);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_NCLBUTTONDOWN:
      // A press on the caption moves the window, as the home system's caption does.
      if (wParam == static_cast<WPARAM>(HTCAPTION)) {
        // Sent as a message and not called directly, so the window's procedure can refuse or
        // replace the move. lParam stays the screen point of the press.
        SendMessageW(window, WM_SYSCOMMAND, SC_MOVE | static_cast<WPARAM>(HTCAPTION), lParam);
      } else if (auto press = win32::GetWindowBarHandlers().press;
                 press && (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL))) {
        press(window, static_cast<LRESULT>(wParam), ScreenPointOf(lParam));
      }
      return 0;
    case WM_SYSCOMMAND:
      RunSystemCommand(window, wParam, lParam);
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      return WheelToParent(window, message, wParam, lParam);
    default:
      return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

namespace win32::detail {

LRESULT DefDialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE:
      // Closing a dialog counts as a click on Cancel and destroys nothing here. The command is
      // sent with IDCANCEL even if the dialog has no such button.
      SendMessageW(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDCANCEL), BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
      return 0;
    // Leaves the focus alone, where the common procedure would move it to the dialog window
    // itself.
    case WM_ACTIVATE:
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace win32::detail
