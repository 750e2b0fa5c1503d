/*
 * Creates, destroys, finds and walks windows. A linked window has a record in the shared map and
 * its handle in one z-order list: its parent's children, the top-level list or the message-only
 * list. Map and lists change together under the state lock, because many lookups dereference a
 * listed handle's record unchecked. Window procedures and enumeration callbacks run without the
 * lock, on copied handle lists, as they may create or destroy windows. Destruction unlinks
 * children before their parent.
 */
#include <algorithm>

#include "SharedState.h"
#include "WindowInternals.h"
#include "crt/CaseFold.h"
#include "crt/LastError.h"
#include "win32/Display.h"
#include "win32/ShellRoles.h"
#include "win32/Thread.h"
#include "win32/UserDesktops.h"
#include "win32/Win32Errors.h"
#include "win32/Window.h"
#include "win32/WindowProcesses.h"

namespace win32::detail {

namespace {

constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;

// Climbs to the window without a parent. Null comes back for an unknown window.
HWND RootOf(HWND window) ZM_REQUIRES(GetState().lock) {
  auto record = FindWindowRecord(window);
  while (record && record->parent) {
    record = FindWindowRecord(record->parent);
  }
  return record ? record->handle : nullptr;
}

RECT InitialRect(int x, int y, int width, int height, bool child) {
  // A default x sets both coordinates to 0, whatever y was given.
  if (x == CW_USEDEFAULT) {
    x = 0;
    y = 0;
  }
  // A default width decides the height too, and the height passed in is ignored. On a work area
  // 1920 by 1040 a top-level window gets 1440 by 780; a child gets 0 by 0.
  if (width == CW_USEDEFAULT) {
    auto work = CurrentDisplay().workArea;
    width = child ? 0 : (work.right - work.left) * 3 / 4;
    height = child ? 0 : (work.bottom - work.top) * 3 / 4;
  }
  return RECT{x, y, x + width, y + height};
}

std::shared_ptr<WindowRecord> MakeRecord(const std::shared_ptr<WindowClass>& windowClass, DWORD exStyle,
                                         LPCWSTR windowName, DWORD style, const RECT& rect, HMENU menu,
                                         HINSTANCE instance) ZM_REQUIRES(GetState().lock) {
  auto& state = GetState();
  auto record = std::make_shared<WindowRecord>();
  record->handle = reinterpret_cast<HWND>(state.nextWindow);
  state.nextWindow += 2;
  record->threadId = GetCurrentThreadId();
  CurrentQueue();
  record->windowClass = windowClass;
  record->procedure = windowClass->info.lpfnWndProc;
  // Held back until the end of CreateWindowExW, where ShowWindow must see a hidden window in order
  // to send the messages for showing it.
  record->style = style & ~WS_VISIBLE;
  record->frameBars = style & (WS_VSCROLL | WS_HSCROLL);
  record->exStyle = exStyle;
  record->instance = instance;
  record->text = windowName ? windowName : u"";
  record->rect = rect;
  record->restoredRect = rect;
  // For a child the menu argument carries the control id; other windows start with id 0.
  record->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
  // A negative count is taken as 0, and the new bytes start out as zero.
  record->extraBytes.resize(static_cast<size_t>(std::max(windowClass->info.cbWndExtra, 0)));
  return record;
}

// A child's parent must already have a record, since it is dereferenced unchecked; CreateWindowExW
// makes sure of this under the same lock.
void LinkRecord(const std::shared_ptr<WindowRecord>& record, HWND parent) ZM_REQUIRES(GetState().lock) {
  auto& state = GetState();
  if (parent == HWND_MESSAGE) {
    record->messageOnly = true;
    state.messageOnly.insert(state.messageOnly.begin(), record->handle);
  } else if (record->style & WS_CHILD) {
    record->parent = parent;
    // A new child goes behind its existing siblings, while a new top-level window goes to the
    // front of its band.
    FindWindowRecord(parent)->children.push_back(record->handle);
  } else {
    // An owner has to be a top-level window, so a child passed as parent is replaced by its root.
    record->owner = parent ? RootOf(parent) : nullptr;
    PlaceTopLevelOnTop(record->handle, (record->exStyle & WS_EX_TOPMOST) != 0);
  }
  state.windows[record->handle] = record;
}

// Removes each reference that could still lead to the window before the map entry goes. The parent
// must still be registered, because SiblingsOf dereferences its record.
void Unlink(HWND window) ZM_REQUIRES(GetState().lock) {
  auto& state = GetState();
  auto record = FindWindowRecord(window);
  if (!record) {
    return;
  }
  std::erase(SiblingsOf(*record), window);
  ForgetTimersOf(window);
  // Goes through the queues of all threads, so that no focus, capture or active slot keeps a dead
  // handle.
  for (auto& [id, queue] : state.queues) {
    ForgetMouseTrackingOf(*queue, window);
    for (HWND* slot : {&queue->focus, &queue->capture, &queue->active}) {
      if (*slot == window) {
        *slot = nullptr;
      }
    }
  }
  if (state.foreground == window) {
    state.foreground = nullptr;
  }
  state.windows.erase(window);
}

void UnlinkLocking(HWND window) {
  std::lock_guard guard(GetState().lock);
  Unlink(window);
}

// Answers a copy, so the destroy passes can loop over it while handlers change the real list.
std::vector<HWND> ChildrenOf(HWND window) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowRecord(window);
  return record ? record->children : std::vector<HWND>{};
}

// WM_DESTROY goes to a window before its children, WM_NCDESTROY after them, as at home.
void SendDestroy(HWND window) {
  SendMessageW(window, WM_DESTROY, 0, 0);
  for (HWND child : ChildrenOf(window)) {
    {
      std::lock_guard guard(GetState().lock);
      if (auto record = FindWindowRecord(child)) {
        // Marks the child so that a DestroyWindow call on it from a handler returns at once and
        // does not start a second teardown.
        record->destroying = true;
      }
    }
    SendDestroy(child);
  }
}

// Works from the leaves up, unlinking each window after its WM_NCDESTROY. The children are read
// afresh, so one created during WM_DESTROY is included.
void SendNcDestroy(HWND window) {
  for (HWND child : ChildrenOf(window)) {
    SendNcDestroy(child);
  }
  SendMessageW(window, WM_NCDESTROY, 0, 0);
  UnlinkLocking(window);
}

// A null class or title places no condition. A class given as an atom is compared by number, a
// name without regard to ASCII case.
bool Matches(const WindowRecord& record, LPCWSTR className, LPCWSTR windowName) {
  if (className) {
    bool classMatches = IS_INTRESOURCE(className)
                            ? record.windowClass->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className))
                            : crt::EqualsIgnoreAsciiCase(record.windowClass->name, className);
    if (!classMatches) {
      return false;
    }
  }
  return !windowName || crt::EqualsIgnoreAsciiCase(record.text, windowName);
}

BOOL Enumerate(const std::vector<HWND>& windows, WNDENUMPROC callback, LPARAM param) {
  for (HWND window : windows) {
    // The list was copied earlier, so windows destroyed by a previous callback are skipped. A zero
    // answer from the callback ends the walk.
    if (IsWindow(window) && !callback(window, param)) {
      break;
    }
  }
  return TRUE;
}

std::vector<HWND> TopLevelOfThread(DWORD threadId) {
  std::lock_guard guard(GetState().lock);
  std::vector<HWND> windows;
  for (HWND window : GetState().topLevel) {
    if (FindWindowRecord(window)->threadId == threadId) {
      windows.push_back(window);
    }
  }
  return windows;
}

}  // namespace

// The reference points into shared state, so it is good just while the lock is held and the
// parent's record exists.
std::vector<HWND>& SiblingsOf(const WindowRecord& record) {
  auto& state = GetState();
  if (record.parent) {
    return FindWindowRecord(record.parent)->children;
  }
  return record.messageOnly ? state.messageOnly : state.topLevel;
}

std::vector<HWND> DescendantsOf(HWND window) {
  std::vector<HWND> result;
  auto record = FindWindowRecord(window);
  if (!record) {
    return result;
  }
  for (HWND child : record->children) {
    // With children 1 and 2, and 3 below 1, the result is 1, 3, 2.
    result.push_back(child);
    auto below = DescendantsOf(child);
    result.insert(result.end(), below.begin(), below.end());
  }
  return result;
}

int CopyText(const std::u16string& text, LPWSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) {
    return 0;
  }
  // One place is kept for the terminator: five characters with a capacity of 4 give three
  // characters, the terminator and an answer of 3.
  int count = std::min(static_cast<int>(text.size()), capacity - 1);
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = u'\0';
  return count;
}

}  // namespace win32::detail

using namespace win32::detail;

// The record is linked before the first message, so the window's own procedure can use the handle
// while handling WM_NCCREATE. After each stage where a handler could refuse or destroy the window,
// its existence is settled before going on.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  std::shared_ptr<WindowRecord> record;
  std::u16string desktop = win32::ThreadDesktopName();
  {
    std::lock_guard guard(GetState().lock);
    auto windowClass = FindClassLocked(className);
    if (!windowClass) {
      return nullptr;
    }
    // The desktop as owner leaves a top-level window without one.
    if (parent == GetDesktopWindow() && !(style & WS_CHILD)) {
      parent = nullptr;
    }
    if (parent && parent != HWND_MESSAGE && !FindWindowOrFail(parent)) {
      return nullptr;
    }
    // LinkRecord needs a real parent record for a child, so a missing or message-only parent is
    // turned down here.
    if ((style & WS_CHILD) && (!parent || parent == HWND_MESSAGE)) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    RECT rect = InitialRect(x, y, width, height, (style & WS_CHILD) != 0);
    record = MakeRecord(windowClass, exStyle, windowName, style, rect, menu, instance);
    record->desktop = std::move(desktop);
    LinkRecord(record, parent);
  }
  HWND window = record->handle;
  RECT rect = record->rect;
  // The structure lists height before width and y before x. The style passed on still has
  // WS_VISIBLE, although the record does not yet.
  CREATESTRUCTW create{param,
                       instance,
                       menu,
                       parent == HWND_MESSAGE ? nullptr : parent,
                       rect.bottom - rect.top,
                       rect.right - rect.left,
                       rect.top,
                       rect.left,
                       static_cast<LONG>(style),
                       windowName,
                       className,
                       exStyle};
  // A refusal this early sends WM_NCDESTROY without WM_DESTROY and unlinks the window directly.
  if (!RunCreateHooks(window, create) || !SendMessageW(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
    SendMessageW(window, WM_NCDESTROY, 0, 0);
    UnlinkLocking(window);
    return nullptr;
  }
  // Here -1 alone means refusal, and the window then goes through the full teardown.
  if (SendMessageW(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  // The WM_CREATE handler may have destroyed the window while still reporting success.
  if (!IsWindow(window)) {
    return nullptr;
  }
  SendMessageW(window, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(static_cast<WORD>(rect.right - rect.left), static_cast<WORD>(rect.bottom - rect.top)));
  SendMessageW(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(rect.left), static_cast<WORD>(rect.top)));
  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(WM_CREATE), static_cast<WORD>(record->id)),
                 reinterpret_cast<LPARAM>(window));
  }
  if (style & WS_VISIBLE) {
    ShowWindow(window, SW_SHOW);
  }
  // The messages since the last check ran handlers too, so the handle is confirmed before it is
  // returned.
  return IsWindow(window) ? window : nullptr;
}

// Owned windows go first, then the parent is notified, and then the window's tree gets WM_DESTROY
// from the top down and WM_NCDESTROY from the bottom up. The calling thread must own the window.
BOOL DestroyWindow(HWND window) {
  std::vector<HWND> owned;
  HWND parentToNotify = nullptr;
  LONG_PTR id = 0;
  {
    auto& state = GetState();
    std::lock_guard guard(GetState().lock);
    auto record = FindWindowOrFail(window);
    if (!record) {
      return FALSE;
    }
    if (record->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A handler may call this again for a window already on its way out; that counts as success
    // and repeats nothing.
    if (record->destroying) {
      return TRUE;
    }
    record->destroying = true;
    record->style &= ~WS_VISIBLE;
    for (auto& [handle, other] : state.windows) {
      if (other->owner == window) {
        // Gathered first because destroying a window erases from the map being walked.
        owned.push_back(handle);
      }
    }
    if (record->parent && !(record->exStyle & WS_EX_NOPARENTNOTIFY)) {
      // Copied while the lock is held, for the notification sent after it is released.
      parentToNotify = record->parent;
      id = record->id;
    }
  }
  NoteShellWindowDestroyed(window);
  for (HWND ownedWindow : owned) {
    DestroyWindow(ownedWindow);
  }
  if (parentToNotify) {
    SendMessageW(parentToNotify, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(WM_DESTROY), static_cast<WORD>(id)),
                 reinterpret_cast<LPARAM>(window));
  }
  SendDestroy(window);
  SendNcDestroy(window);
  return TRUE;
}

BOOL IsWindow(HWND window) {
  {
    std::lock_guard guard(GetState().lock);
    if (FindWindowRecord(window)) {
      return TRUE;
    }
  }
  // Asked after the lock is released. A remote window can therefore pass this test without having
  // a record here, and callers that go on to look one up must allow for null.
  auto* remote = CurrentRemoteWindowProvider();
  return (window && remote && remote->IsRemoteWindow(window)) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record) {
    return 0;
  }
  // The id is written just for a known window; on failure the caller's variable is left alone.
  if (processId) {
    const DWORD attributed = win32::AttributedProcessOf(window);
    *processId = attributed != 0 ? attributed : GetCurrentProcessId();
  }
  return record->threadId;
}

HWND GetParent(HWND window) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record) {
    return nullptr;
  }
  if (record->parent) {
    return record->parent;
  }
  // A window without a parent reports its owner if it is a popup, and null otherwise.
  return (record->style & WS_POPUP) ? record->owner : nullptr;
}

HWND SetParent(HWND window, HWND newParent) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record || (newParent && !FindWindowOrFail(newParent))) {
    return nullptr;
  }
  HWND previous = record->parent ? record->parent : GetDesktopWindow();
  // Must come before the parent field changes, because SiblingsOf uses that field to find the old
  // list.
  std::erase(SiblingsOf(*record), window);
  record->parent = newParent;
  record->messageOnly = false;
  if (newParent) {
    // The window becomes the frontmost child. Its rectangle is not converted, so the same offsets
    // now count from the new parent.
    FindWindowRecord(newParent)->children.insert(FindWindowRecord(newParent)->children.begin(), window);
  } else {
    PlaceTopLevelOnTop(window, (record->exStyle & WS_EX_TOPMOST) != 0);
  }
  return previous;
}

HWND GetWindow(HWND window, UINT relation) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record) {
    return nullptr;
  }
  if (relation == GW_OWNER) {
    return record->owner;
  }
  if (relation == GW_CHILD) {
    return record->children.empty() ? nullptr : record->children.front();
  }
  // The list contains the window itself, so it is not empty and front and back can be read
  // directly.
  auto& siblings = SiblingsOf(*record);
  auto position = std::find(siblings.begin(), siblings.end(), window);
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      // The next window is the one below in z-order; the last one has none.
      return (position + 1 < siblings.end()) ? *(position + 1) : nullptr;
    case GW_HWNDPREV:
      return position == siblings.begin() ? nullptr : *(position - 1);
    default:
      return nullptr;
  }
}

HWND GetAncestor(HWND window, UINT flags) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record) {
    return nullptr;
  }
  if (flags == GA_PARENT) {
    return record->parent ? record->parent : GetDesktopWindow();
  }
  while (record->parent) {
    record = FindWindowRecord(record->parent);
  }
  if (flags == GA_ROOTOWNER) {
    // Unlink does not clear the owner field in other records, so the owner must be found before it
    // is followed.
    while (record->owner && FindWindowRecord(record->owner)) {
      record = FindWindowRecord(record->owner);
    }
  }
  return record->handle;
}

// Looks at strict descent at any depth: a window is not its own child.
BOOL IsChild(HWND parent, HWND window) {
  std::lock_guard guard(GetState().lock);
  for (auto record = FindWindowRecord(window); record && record->parent; record = FindWindowRecord(record->parent)) {
    if (record->parent == parent) {
      return TRUE;
    }
  }
  return FALSE;
}

int GetDlgCtrlID(HWND window) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  return (record && record->parent) ? static_cast<int>(record->id) : 0;
}

HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(dialog);
  if (!record) {
    return nullptr;
  }
  // Searches direct children only; if two share an id, the one higher in z-order is returned.
  for (HWND child : record->children) {
    if (FindWindowRecord(child)->id == id) {
      return child;
    }
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

// A constant that touches no shared state, so it can be called with or without the lock.
HWND GetDesktopWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10010)); }

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
  const std::u16string desktop = win32::ThreadDesktopName();
  std::vector<HWND> windows;
  {
    // The matching handles are copied under the lock, and the callbacks run after it is released.
    std::lock_guard guard(GetState().lock);
    for (HWND window : GetState().topLevel) {
      if (win32::SameDesktop(FindWindowRecord(window)->desktop, desktop)) {
        windows.push_back(window);
      }
    }
  }
  return Enumerate(windows, callback, param);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param) {
  if (!parent) {
    return EnumWindows(callback, param);
  }
  std::vector<HWND> windows;
  {
    std::lock_guard guard(GetState().lock);
    // An unknown parent gives an empty list, so no callback is made.
    windows = DescendantsOf(parent);
  }
  return Enumerate(windows, callback, param);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM param) {
  // Unlike EnumWindows, this does not filter by desktop.
  return Enumerate(TopLevelOfThread(threadId), callback, param);
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  // Windows of this process win; the remote provider is asked just when none of them matches.
  if (HWND local = FindWindowExW(nullptr, nullptr, className, windowName)) {
    return local;
  }
  auto* remote = CurrentRemoteWindowProvider();
  return remote ? remote->FindWindow(className, windowName) : nullptr;
}

HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
  const std::u16string desktop = win32::ThreadDesktopName();
  auto& state = GetState();
  std::lock_guard guard(GetState().lock);
  // Points into shared state without copying, which works because the lock is held until the
  // search ends.
  const std::vector<HWND>* candidates = &state.topLevel;
  if (parent == HWND_MESSAGE) {
    candidates = &state.messageOnly;
  } else if (parent) {
    auto record = FindWindowOrFail(parent);
    if (!record) {
      return nullptr;
    }
    candidates = &record->children;
  }
  auto start = candidates->begin();
  // The search resumes behind childAfter, so passing back the last result walks through all
  // matches. A handle that is not in the list ends the search with null.
  if (childAfter) {
    start = std::find(candidates->begin(), candidates->end(), childAfter);
    if (start == candidates->end()) {
      return nullptr;
    }
    ++start;
  }
  for (auto it = start; it != candidates->end(); ++it) {
    const WindowRecord& record = *FindWindowRecord(*it);
    // Top-level windows of another desktop are not seen; children go with their parent.
    if (Matches(record, className, windowName) && (parent != nullptr || win32::SameDesktop(record.desktop, desktop))) {
      return *it;
    }
  }
  return nullptr;
}
