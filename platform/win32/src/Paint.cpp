/*
 * Tracks which part of each window is waiting to be painted and turns that into WM_PAINT.
 * Invalidation grows one rectangle in the window's record and notes QS_PAINT on the owning
 * thread's queue; FindWindowToPaint later makes the message up from the record instead of storing
 * one. The request stays pending until a validation covers it or TakePaintRequest collects it. The
 * records are shared under GetState().lock: the global functions take it themselves, while
 * Invalidate, Validate, IsVisibleLocked and FindWindowToPaint rely on the caller holding it.
 */
#include <algorithm>
#include <atomic>

#include "SharedState.h"
#include "WindowInternals.h"
#include "crt/LastError.h"
#include "win32/Display.h"
#include "win32/MessageQueue.h"
#include "win32/PaintRequests.h"
#include "win32/Win32Errors.h"

namespace win32::detail {

namespace {

// Size only, moved to the origin: a window at {10, 20, 110, 70} gives {0, 0, 100, 50}.
RECT ClientRectOf(const WindowRecord& record) {
  return RECT{0, 0, record.rect.right - record.rect.left, record.rect.bottom - record.rect.top};
}

RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool Contains(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

void Invalidate(WindowRecord& record, const RECT* rect, bool erase) ZM_REQUIRES(GetState().lock) {
  RECT client = ClientRectOf(record);
  RECT area = rect ? *rect : client;
  // The old rectangle counts only while a paint is pending; otherwise the cleared {0,0,0,0} would
  // stretch every new area to the origin. Pending {0,0,10,10} plus {20,20,30,30} becomes
  // {0,0,30,30}.
  record.updateRect = record.needsPaint ? Union(record.updateRect, area) : area;
  record.needsPaint = true;
  record.eraseOnPaint = record.eraseOnPaint || erase;
  if (auto queue = FindQueue(record.threadId)) {
    queue->NoteArrival(QS_PAINT);
  }
}

// All or nothing: with {0,0,30,30} pending, validating {0,0,30,20} changes nothing, as one
// rectangle is dropped only when fully covered.
void Validate(WindowRecord& record, const RECT* rect) {
  if (!rect || Contains(*rect, record.updateRect)) {
    record.needsPaint = false;
    record.eraseOnPaint = false;
    record.updateRect = RECT{};
  }
}

std::vector<HWND> WindowsToRedraw(HWND window, UINT flags) {
  std::lock_guard guard(GetState().lock);
  std::vector<HWND> windows;
  if (!window) {
    windows = GetState().topLevel;
  } else if (FindWindowOrFail(window)) {
    windows.push_back(window);
  }
  if (flags & RDW_ALLCHILDREN) {
    // The count is taken before the loop because descendants are appended to the same vector and
    // must not be expanded again. Indexing survives the reallocation that insert may cause.
    for (size_t i = 0, count = windows.size(); i < count; ++i) {
      auto below = DescendantsOf(windows[i]);
      windows.insert(windows.end(), below.begin(), below.end());
    }
  }
  return windows;
}

}  // namespace

bool IsVisibleLocked(const WindowRecord& record) {
  // One hidden ancestor hides the window; the walk ends when no parent record is found.
  for (const WindowRecord* current = &record; current;) {
    if (!(current->style & WS_VISIBLE)) {
      return false;
    }
    auto parent = FindWindowRecord(current->parent);
    current = parent.get();
  }
  return true;
}

bool FindWindowToPaint(DWORD threadId, const MessageFilter& filter, MSG& message) {
  if (!filter.AcceptsMessage(WM_PAINT)) {
    return false;
  }
  // Leaves needsPaint set, so the same window is found again until it is validated.
  for (auto& [handle, record] : GetState().windows) {
    if (record->threadId == threadId && record->needsPaint && IsVisibleLocked(*record) &&
        filter.AcceptsWindow(handle)) {
      message = MSG{handle, WM_PAINT, 0, 0, 0, POINT{}};
      return true;
    }
  }
  return false;
}

}  // namespace win32::detail

using namespace win32::detail;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  std::lock_guard guard(GetState().lock);
  if (!window) {
    // A null window marks the whole client area of every window, ignoring rect.
    for (auto& [handle, record] : GetState().windows) {
      Invalidate(*record, nullptr, erase != FALSE);
    }
    return TRUE;
  }
  auto record = FindWindowOrFail(window);
  if (!record) {
    return FALSE;
  }
  Invalidate(*record, rect, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record) {
    return FALSE;
  }
  Validate(*record, rect);
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record) {
    return FALSE;
  }
  if (rect) {
    *rect = record->needsPaint ? record->updateRect : RECT{};
  }
  return record->needsPaint ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  bool paint = false;
  {
    std::lock_guard guard(GetState().lock);
    auto record = FindWindowOrFail(window);
    if (!record) {
      return FALSE;
    }
    paint = record->needsPaint && IsVisibleLocked(*record);
  }
  // Sent after the lock is released, since the window procedure may call back into functions that
  // take it.
  if (paint) {
    SendMessageW(window, WM_PAINT, 0, 0);
  }
  return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags) {
  auto windows = WindowsToRedraw(window, flags);
  if (window && windows.empty()) {
    return FALSE;
  }
  for (HWND target : windows) {
    // The caller's rectangle is in the named window's coordinates, so descendants are treated
    // whole.
    const RECT* area = target == window ? rect : nullptr;
    if (flags & RDW_INVALIDATE) {
      InvalidateRect(target, area, (flags & RDW_ERASE) ? TRUE : FALSE);
    }
    if (flags & RDW_VALIDATE) {
      ValidateRect(target, area);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
      UpdateWindow(target);
    }
  }
  return TRUE;
}

namespace win32 {

namespace {

std::atomic<DefaultPainter> g_defaultPainter{nullptr};

}  // namespace

bool TakePaintRequest(HWND window, PaintRequest& request) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record) {
    return false;
  }
  request.update = record->needsPaint ? record->updateRect : RECT{};
  request.erase = record->eraseOnPaint;
  // Reading and clearing under one lock keeps an invalidation from another thread from being lost
  // in between.
  Validate(*record, nullptr);
  return true;
}

void SetDefaultPainter(DefaultPainter painter) { g_defaultPainter = painter; }

DefaultPainter GetDefaultPainter() { return g_defaultPainter; }

}  // namespace win32
