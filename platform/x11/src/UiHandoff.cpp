/*
 * Passes X events from whichever thread pushes them to the thread that made the object, through a
 * locked queue and a message-only window. Push wakes that thread with a posted message, and the
 * window procedure then drains the queue into the handler, so the thread must run a message loop.
 */
#include "UiHandoff.h"

#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace x11 {
namespace {

constexpr UINT kDrain = WM_APP + 1;
constexpr const char16_t* kClassName = u"ZmX11Handoff";

}  // namespace

UiHandoff::UiHandoff(Handler handler) : handler_(std::move(handler)) {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &UiHandoff::Procedure;
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
  window_ = CreateWindowExW(0, kClassName, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiHandoff::~UiHandoff() { DestroyWindow(window_); }

void UiHandoff::Push(XcbPtr<xcb_generic_event_t> event) {
  bool first = false;
  {
    std::lock_guard guard(lock_);
    first = events_.empty();
    events_.push_back(std::move(event));
  }
  // Only the push that finds the queue empty posts: three events pushed before a drain cost one
  // message.
  if (first) {
    PostMessageW(window_, kDrain, 0, 0);
  }
}

LRESULT UiHandoff::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kDrain) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (auto* handoff = reinterpret_cast<UiHandoff*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    handoff->Drain();
  }
  return 0;
}

// Events that arrive while these are handled come with a message of their own.
void UiHandoff::Drain() {
  std::deque<XcbPtr<xcb_generic_event_t>> batch;
  {
    std::lock_guard guard(lock_);
    // Taking the whole queue at once lets the handler run without the lock, so pushes need not
    // wait for it.
    batch.swap(events_);
  }
  for (const auto& event : batch) {
    handler_(*event);
  }
}

}  // namespace x11
