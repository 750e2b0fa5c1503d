/*
 * Follows the pointer through a thread's mouse messages and turns its movements into WM_MOUSELEAVE
 * and WM_MOUSEHOVER. TrackMouseEvent arms the watch in the calling thread's queue; the note
 * functions then update it and post the leave, while a hover is not posted but made by
 * TakeDueHover once its deadline has passed. pointerWindow is kept even with nothing tracked,
 * because TrackMouseEvent needs it to tell whether the pointer is already elsewhere.
 */
#include "MouseTracking.h"

#include <cstdlib>

#include "SharedState.h"
#include "crt/Clock.h"
#include "crt/LastError.h"
#include "win32/Desktop.h"
#include "win32/Win32Errors.h"

namespace win32::detail {

namespace {

// The home platform's defaults: 400 ms, and a rectangle 4 pixels wide and high around the resting point.
constexpr UINT kDefaultHoverTime = 400;
// Offsets of exactly 2 still count as resting: from x = 100, 98 to 102 stay inside and 103
// restarts the wait.
constexpr LONG kHoverHalfSize = 2;

// The SHORT casts keep negative coordinates: a low word of 0xFFFE gives x = -2, not 65534.
POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))),
               static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))};
}

LPARAM PointParam(POINT point) { return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)); }

// Wheel messages go to the focus, not to the window under the pointer.
bool FollowsThePointer(UINT message) {
  return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL && message != WM_MOUSEHWHEEL;
}

void StartHover(MouseTracking& tracking) {
  tracking.hoverPoint = tracking.pointerPoint;
  tracking.hoverDue = crt::CurrentClock().TickCount() + tracking.hoverTime;
}

// The window is let go once neither kind is left, so ending a hover alone keeps a leave armed.
// Resetting hoverDue lets TakeDueHover test the deadline without looking at the flags.
void EndTracking(MouseTracking& tracking, DWORD flags) {
  tracking.flags &= ~flags;
  if (!(tracking.flags & TME_HOVER)) {
    tracking.hoverDue = crt::kNoDeadline;
  }
  if (!(tracking.flags & (TME_HOVER | TME_LEAVE))) {
    tracking.window = nullptr;
  }
}

bool OutsideHoverRectangle(const MouseTracking& tracking) {
  return std::abs(tracking.pointerPoint.x - tracking.hoverPoint.x) > kHoverHalfSize ||
         std::abs(tracking.pointerPoint.y - tracking.hoverPoint.y) > kHoverHalfSize;
}

}  // namespace

void NoteMouseInputLocked(ThreadQueue& queue, const MSG& message) {
  if (!FollowsThePointer(message.message)) {
    return;
  }
  MouseTracking& tracking = queue.mouseTracking;
  tracking.pointerWindow = message.hwnd;
  tracking.pointerPoint = PointOf(message.lParam);
  if (tracking.window == nullptr) {
    return;
  }
  if (message.hwnd != tracking.window) {
    if (tracking.flags & TME_LEAVE) {
      queue.posted.push_back(MSG{tracking.window, WM_MOUSELEAVE, 0, 0, message.time, POINT{}});
      queue.newBits |= QS_POSTMESSAGE;
    }
    EndTracking(tracking, TME_HOVER | TME_LEAVE);
    return;
  }
  // Clicks leave the deadline alone, and so do moves inside the rectangle; a move beyond it starts
  // the full time again.
  if ((tracking.flags & TME_HOVER) && message.message == WM_MOUSEMOVE && OutsideHoverRectangle(tracking)) {
    StartHover(tracking);
  }
}

void NotePointerLeftLocked(ThreadQueue& queue, DWORD time) {
  MouseTracking& tracking = queue.mouseTracking;
  tracking.pointerWindow = nullptr;
  if (tracking.window != nullptr && (tracking.flags & TME_LEAVE)) {
    queue.posted.push_back(MSG{tracking.window, WM_MOUSELEAVE, 0, 0, time, POINT{}});
    queue.newBits |= QS_POSTMESSAGE;
  }
  EndTracking(tracking, TME_HOVER | TME_LEAVE);
}

// Without remove the hover stays due and the next call can report it again. The message carries
// the latest pointer position, which need not be the resting point.
bool TakeDueHover(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG& message) {
  MouseTracking& tracking = queue.mouseTracking;
  const uint64_t now = crt::CurrentClock().TickCount();
  if (tracking.hoverDue > now || !filter.AcceptsMessage(WM_MOUSEHOVER) || !filter.AcceptsWindow(tracking.window)) {
    return false;
  }
  message = MSG{tracking.window, WM_MOUSEHOVER, 0, PointParam(tracking.pointerPoint), static_cast<DWORD>(now), POINT{}};
  if (remove) {
    EndTracking(tracking, TME_HOVER);
  }
  return true;
}

uint64_t HoverDue(const ThreadQueue& queue) { return queue.mouseTracking.hoverDue; }

void ForgetMouseTrackingOf(ThreadQueue& queue, HWND window) {
  MouseTracking& tracking = queue.mouseTracking;
  if (tracking.pointerWindow == window) {
    tracking.pointerWindow = nullptr;
  }
  if (tracking.window == window) {
    EndTracking(tracking, TME_HOVER | TME_LEAVE);
  }
}

}  // namespace win32::detail

using namespace win32::detail;

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
  if (request == nullptr || request->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(request->hwndTrack);
  if (!record) {
    return FALSE;
  }
  // The watch lives in the calling thread's queue, so the window has to belong to that thread.
  if (record->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto queue = CurrentQueue();
  MouseTracking& tracking = queue->mouseTracking;
  const DWORD kinds = request->dwFlags & (TME_HOVER | TME_LEAVE);
  if (request->dwFlags & TME_CANCEL) {
    if (tracking.window == request->hwndTrack) {
      EndTracking(tracking, kinds);
    }
    return TRUE;
  }
  if (tracking.pointerWindow != request->hwndTrack) {
    // The pointer is elsewhere already: the leave is reported at once and nothing is tracked.
    if (kinds & TME_LEAVE) {
      std::lock_guard own(queue->lock);
      queue->posted.push_back(MSG{request->hwndTrack, WM_MOUSELEAVE, 0, 0, queue->lastMessageTime, POINT{}});
      queue->newBits |= QS_POSTMESSAGE;
    }
    return TRUE;
  }
  if (tracking.window != request->hwndTrack) {
    // Moving the watch to another window drops the old flags and deadline without a leave message,
    // but keeps the pointer's place. For the same window, new kinds add to those already armed.
    tracking = MouseTracking{tracking.pointerWindow, tracking.pointerPoint};
    tracking.window = request->hwndTrack;
  }
  tracking.flags |= kinds;
  if (kinds & TME_HOVER) {
    tracking.hoverTime = request->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTime : request->dwHoverTime;
    StartHover(tracking);
  }
  return TRUE;
}
