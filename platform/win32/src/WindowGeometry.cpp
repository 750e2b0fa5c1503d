/*
 * Moves, sizes, stacks, shows and enables windows, and converts points between window and screen
 * coordinates. A child's rectangle is relative to its parent, so screen positions come from adding
 * up the parent chain. Moving and showing meet in SetWindowPos, which updates the record under the
 * state lock and sends its messages with the lock released, so the window is looked up again
 * between steps. Z-order is the order of handles in the sibling lists, front first, with topmost
 * top-level windows kept ahead of the ordinary ones.
 */
#include <algorithm>

#include "SharedState.h"
#include "WindowInternals.h"
#include "crt/LastError.h"
#include "win32/Display.h"
#include "win32/MessageQueue.h"
#include "win32/ShellRoles.h"
#include "win32/Win32Errors.h"
#include "win32/Window.h"

namespace win32::detail {

namespace {

LONG Width(const RECT& rect) { return rect.right - rect.left; }
LONG Height(const RECT& rect) { return rect.bottom - rect.top; }

// An unknown handle counts as not topmost.
bool IsTopmost(HWND window) ZM_REQUIRES(GetState().lock) {
  auto record = FindWindowRecord(window);
  return record && (record->exStyle & WS_EX_TOPMOST);
}

// Moves the window within its sibling list and keeps WS_EX_TOPMOST in step with the band it lands
// in, since the list order and that flag must agree.
void ApplyZOrder(WindowRecord& record, HWND insertAfter) ZM_REQUIRES(GetState().lock) {
  auto& siblings = SiblingsOf(record);
  bool topLevel = !record.parent && !record.messageOnly;
  if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    if (!topLevel) {
      // The topmost band exists just for top-level windows; for a child or a message-only window
      // both requests mean the front of its list.
      insertAfter = HWND_TOP;
    } else {
      // The flag is set before the placing because LiftOwnedAbove reads it to decide which owned
      // windows share the band.
      record.exStyle =
          insertAfter == HWND_TOPMOST ? (record.exStyle | WS_EX_TOPMOST) : (record.exStyle & ~WS_EX_TOPMOST);
      PlaceTopLevelOnTop(record.handle, insertAfter == HWND_TOPMOST);
      return;
    }
  }
  // Taken out first so that the insertions below cannot leave the handle in the list twice.
  std::erase(siblings, record.handle);
  if (insertAfter == HWND_BOTTOM) {
    // A topmost window at the very end would break the topmost-first order, so a top-level window
    // loses the flag. The all-ones mask leaves the style of other windows as it was.
    record.exStyle &= topLevel ? ~WS_EX_TOPMOST : ~0U;
    siblings.push_back(record.handle);
  } else if (insertAfter == HWND_TOP && topLevel) {
    PlaceTopLevelOnTop(record.handle, (record.exStyle & WS_EX_TOPMOST) != 0);
  } else if (insertAfter == HWND_TOP) {
    siblings.insert(siblings.begin(), record.handle);
  } else {
    // With siblings 1, 2, 3, putting 3 after 1 first leaves 1, 2 and then gives 1, 3, 2. If
    // insertAfter is not a sibling, the window goes to the end.
    auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
    // A top-level window joins the band of the one it goes after, so the topmost ones stay ahead of the rest.
    if (topLevel && after != siblings.end()) {
      record.exStyle = IsTopmost(insertAfter) ? (record.exStyle | WS_EX_TOPMOST) : (record.exStyle & ~WS_EX_TOPMOST);
    }
    siblings.insert(after == siblings.end() ? siblings.end() : after + 1, record.handle);
  }
}

// Applies a position change under the lock; answers whether the window must be repainted.
bool ApplyPosition(const WINDOWPOS& position) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowRecord(position.hwnd);
  if (!record) {
    return false;
  }
  // Kept because the move needs the old size and the repaint decision compares the old size with
  // the new one.
  RECT before = record->rect;
  if (!(position.flags & SWP_NOMOVE)) {
    // Moves without resizing: a 100 by 50 window sent to 10, 20 becomes 10, 20, 110, 70.
    record->rect = RECT{position.x, position.y, position.x + Width(before), position.y + Height(before)};
  }
  if (!(position.flags & SWP_NOSIZE)) {
    // Measured from the left edge set by the step above, so the move has to come first. A negative
    // size is stored as 0.
    record->rect.right = record->rect.left + std::max(position.cx, 0);
    record->rect.bottom = record->rect.top + std::max(position.cy, 0);
  }
  if (!(position.flags & SWP_NOZORDER)) {
    ApplyZOrder(*record, position.hwndInsertAfter);
  }
  if (position.flags & SWP_FRAMECHANGED) {
    // The bars that reduce the client area follow the style just at a frame change; until then
    // GetClientRect keeps using the old ones.
    record->frameBars = record->style & (WS_VSCROLL | WS_HSCROLL);
  }
  if (position.flags & SWP_SHOWWINDOW) {
    record->style |= WS_VISIBLE;
  }
  if (position.flags & SWP_HIDEWINDOW) {
    record->style &= ~WS_VISIBLE;
  }
  bool resized = Width(before) != Width(record->rect) || Height(before) != Height(record->rect);
  // A pure move asks for no repaint. Visibility is read after the show and hide flags were
  // applied, so a window being shown qualifies and one being hidden does not.
  return (resized || (position.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED))) && !(position.flags & SWP_NOREDRAW) &&
         (record->style & WS_VISIBLE);
}

// Must run after ApplyPosition, so that WS_VISIBLE already reflects this call. Children,
// message-only windows and windows of other threads do not qualify.
bool ShouldActivate(HWND window, UINT flags) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowRecord(window);
  return record && !(flags & SWP_NOACTIVATE) && !record->parent && !record->messageOnly &&
         (record->style & WS_VISIBLE) && !(record->exStyle & WS_EX_NOACTIVATE) &&
         record->threadId == GetCurrentThreadId();
}

}  // namespace

POINT ScreenOrigin(const WindowRecord& record) {
  // A control at 5, 5 in a panel at 10, 20 in a top-level window at 100, 100 comes out at 115,
  // 125.
  POINT origin{record.rect.left, record.rect.top};
  for (auto parent = FindWindowRecord(record.parent); parent; parent = FindWindowRecord(parent->parent)) {
    origin.x += parent->rect.left;
    origin.y += parent->rect.top;
  }
  return origin;
}

namespace {

// As at home, the windows a top-level window owns stay above it in its band: raised, it takes them along, in their
// order, and theirs after them.
void LiftOwnedAbove(HWND owner) ZM_REQUIRES(GetState().lock) {
  auto& topLevel = GetState().topLevel;
  // Collected first because the second loop reorders the list, which would upset a walk still in
  // progress.
  std::vector<HWND> owned;
  for (HWND other : topLevel) {
    auto record = FindWindowRecord(other);
    // An owned window in the other band stays where it is, since lifting it would mix topmost and
    // ordinary windows.
    if (record && record->owner == owner && IsTopmost(other) == IsTopmost(owner)) {
      owned.push_back(other);
    }
  }
  // The highest first, each placed right above the owner and so below those placed before it.
  for (HWND each : owned) {
    std::erase(topLevel, each);
    // With owner 1 and owned windows 2 and 3 in the order 1, 2, 3, the first round gives 2, 1, 3
    // and the second 2, 3, 1.
    topLevel.insert(std::find(topLevel.begin(), topLevel.end(), owner), each);
    LiftOwnedAbove(each);
  }
}

}  // namespace

// Also serves windows that are not in the list yet, since erasing a missing handle does nothing.
// With 1 topmost and 2 and 3 ordinary, raising 3 gives 1, 3, 2. For a window already registered,
// the record's WS_EX_TOPMOST should agree with the argument, because LiftOwnedAbove reads the
// record.
void PlaceTopLevelOnTop(HWND window, bool topmost) {
  auto& topLevel = GetState().topLevel;
  std::erase(topLevel, window);
  auto firstOrdinary = std::find_if(topLevel.begin(), topLevel.end(),
                                    [](HWND other) ZM_REQUIRES(GetState().lock) { return !IsTopmost(other); });
  topLevel.insert(topmost ? topLevel.begin() : firstOrdinary, window);
  LiftOwnedAbove(window);
}

}  // namespace win32::detail

using namespace win32::detail;

BOOL GetWindowRect(HWND window, RECT* rect) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record || !rect) {
    return FALSE;
  }
  POINT origin = ScreenOrigin(*record);
  *rect = RECT{origin.x, origin.y, origin.x + Width(record->rect), origin.y + Height(record->rect)};
  return TRUE;
}

// The client area is the window's rectangle less its shown bars, placed at 0, 0. If a bar is
// thicker than the window, the size stops at 0 and does not go negative.
BOOL GetClientRect(HWND window, RECT* rect) {
  RECT outer{};
  DWORD frameBars = 0;
  {
    std::lock_guard guard(GetState().lock);
    auto record = FindWindowOrFail(window);
    if (!record || !rect) {
      return FALSE;
    }
    outer = record->rect;
    frameBars = record->frameBars;
  }
  const SIZE bars = WindowBarThickness(frameBars);
  *rect = RECT{0, 0, std::max<LONG>(Width(outer) - bars.cx, 0), std::max<LONG>(Height(outer) - bars.cy, 0)};
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record || !point) {
    return FALSE;
  }
  // The bars are taken from the right and bottom, so the client origin is the window's own
  // top-left corner.
  POINT origin = ScreenOrigin(*record);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record || !point) {
    return FALSE;
  }
  POINT origin = ScreenOrigin(*record);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

// Null for either window means the screen, with origin 0, 0. From a window at 100, 50 to one at
// 30, 20 each point moves by 70, 30. Both origins are found before a point is touched, so a
// failure leaves the points as they were.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  std::lock_guard guard(GetState().lock);
  POINT fromOrigin{};
  POINT toOrigin{};
  for (auto [window, origin] : {std::pair{from, &fromOrigin}, std::pair{to, &toOrigin}}) {
    if (window) {
      auto record = FindWindowOrFail(window);
      if (!record) {
        return 0;
      }
      *origin = ScreenOrigin(*record);
    }
  }
  LONG dx = fromOrigin.x - toOrigin.x;
  LONG dy = fromOrigin.y - toOrigin.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Two windows with the same origin also answer 0, so the cleared last error is what marks
  // success.
  SetLastError(ERROR_SUCCESS);
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

// The order matters: the window may first amend the request, then the record changes, then the
// shell and activation follow, and the window is told the result before it is invalidated.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WINDOWPOS position{window, insertAfter, x, y, width, height, flags};
  if (!(flags & SWP_NOSENDCHANGING)) {
    // The procedure gets a pointer to position and may edit it; ApplyPosition works from the
    // edited copy.
    SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
  }
  RECT clientBefore{};
  if (flags & SWP_FRAMECHANGED) {
    GetClientRect(window, &clientBefore);
    // The window may change its frame's styles here (take its scroll bars away) before its client is measured.
    RECT proposed{};
    GetWindowRect(window, &proposed);
    SendMessageW(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&proposed));
  }
  bool repaint = ApplyPosition(position);
  // Client rectangles start at 0, 0, so comparing right and bottom compares the sizes. If the
  // frame change left them equal, the flag tells the WM_WINDOWPOSCHANGED handler so.
  if (RECT clientAfter{}; (flags & SWP_FRAMECHANGED) && GetClientRect(window, &clientAfter) &&
                          clientAfter.right == clientBefore.right && clientAfter.bottom == clientBefore.bottom) {
    position.flags |= SWP_NOCLIENTSIZE;
  }
  if (position.flags & SWP_SHOWWINDOW) {
    NoteShellWindowShown(window);
  }
  if (ShouldActivate(window, position.flags)) {
    SetActiveWindow(window);
  }
  SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  if (repaint) {
    InvalidateRect(window, nullptr, TRUE);
  }
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0U : SWP_NOREDRAW));
}

namespace {

// Lists the commands that must leave the active window alone: hiding, minimising and the show
// variants without activation.
bool ShowCommandActivates(int command) {
  return command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE && command != SW_HIDE &&
         command != SW_MINIMIZE && command != SW_FORCEMINIMIZE;
}

// Maximising fills the work area; restoring puts the remembered rectangle back.
void ApplyShowState(HWND window, int command) {
  RECT target{};
  bool move = false;
  bool minimizedChanged = false;
  {
    std::lock_guard guard(GetState().lock);
    auto record = FindWindowRecord(window);
    if (!record) {
      return;
    }
    // The normal rectangle is remembered just when leaving the normal state. Going from maximised
    // to minimised must not save again, or the work area would replace the rectangle to restore.
    bool wasSized = record->style & (WS_MAXIMIZE | WS_MINIMIZE);
    if (command == SW_MAXIMIZE) {
      if (!wasSized) {
        record->restoredRect = record->rect;
      }
      record->style = (record->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      target = win32::CurrentDisplay().workArea;
      move = true;
    } else if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE ||
               command == SW_FORCEMINIMIZE) {
      if (!wasSized) {
        record->restoredRect = record->rect;
      }
      // Compared before the style changes, so the shell hears of a real transition and not of a
      // repeated minimise.
      minimizedChanged = (record->style & WS_MINIMIZE) == 0;
      record->style = (record->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    } else if (command == SW_RESTORE || command == SW_SHOWNORMAL) {
      minimizedChanged = (record->style & WS_MINIMIZE) != 0;
      // A window that is already normal has nothing to put back and stays where it is.
      if (wasSized) {
        target = record->restoredRect;
        move = true;
      }
      record->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    }
  }
  if (move) {
    // Called after the lock is released because it sends messages. Activation is left to
    // ShowWindow, which knows the command.
    SetWindowPos(window, nullptr, target.left, target.top, Width(target), Height(target),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (minimizedChanged) {
    NoteShellWindowMinimizedOrRestored(window);
  }
}

}  // namespace

// Answers whether the window was visible before the call, not whether the call succeeded.
BOOL ShowWindow(HWND window, int command) {
  bool wasVisible = false;
  {
    std::lock_guard guard(GetState().lock);
    auto record = FindWindowOrFail(window);
    if (!record) {
      return FALSE;
    }
    wasVisible = record->style & WS_VISIBLE;
  }
  bool show = command != SW_HIDE;
  if (show != wasVisible) {
    SendMessageW(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  }
  ApplyShowState(window, command);
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  if (!ShowCommandActivates(command)) {
    flags |= SWP_NOACTIVATE;
  }
  // A visible window passes through SetWindowPos again just when the command activates, which
  // brings activation without a second WM_SHOWWINDOW. Hiding a hidden window does nothing here.
  if (show != wasVisible || (show && ShowCommandActivates(command))) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0, flags);
  }
  return wasVisible ? TRUE : FALSE;
}

// A window counts as visible when it and all its ancestors have WS_VISIBLE; one hidden parent is
// enough for FALSE. A chain that breaks before a window without a parent also answers FALSE.
BOOL IsWindowVisible(HWND window) {
  std::lock_guard guard(GetState().lock);
  for (auto record = FindWindowRecord(window); record; record = FindWindowRecord(record->parent)) {
    if (!(record->style & WS_VISIBLE)) {
      return FALSE;
    }
    if (!record->parent) {
      return TRUE;
    }
  }
  return FALSE;
}

BOOL IsIconic(HWND window) {
  return (GetWindowLongW(window, GWL_STYLE) & static_cast<LONG>(WS_MINIMIZE)) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
  return (GetWindowLongW(window, GWL_STYLE) & static_cast<LONG>(WS_MAXIMIZE)) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  bool wasDisabled = false;
  bool changed = false;
  {
    std::lock_guard guard(GetState().lock);
    auto record = FindWindowOrFail(window);
    if (!record) {
      return FALSE;
    }
    wasDisabled = record->style & WS_DISABLED;
    // True for enabling a disabled window and for disabling an enabled one: the two sides are then
    // both true or both false.
    changed = wasDisabled == (enable != FALSE);
    record->style = enable ? (record->style & ~WS_DISABLED) : (record->style | WS_DISABLED);
  }
  // A disabled window must not keep the focus, so it is dropped before WM_ENABLE is sent. GetFocus
  // reads the calling thread's slot.
  if (changed && !enable && GetFocus() == window) {
    SetFocus(nullptr);
  }
  if (changed) {
    SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  }
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  return (record && !(record->style & WS_DISABLED)) ? TRUE : FALSE;
}
