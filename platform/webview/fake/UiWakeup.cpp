/*
 * Carries a wake-up from any thread to the UI thread through a hidden window's message queue.
 * Wake() posts at most one message at a time, guarded by an atomic flag, and the window procedure
 * clears that flag and sets the timer anew from the queue's next later task. The tasks themselves
 * are not run here.
 */
#include "UiWakeup.h"

#include <utility>

#include "win32/Win32.h"

namespace webview::fake {
namespace {

constexpr const char16_t* kWindowClass = u"CefUiWakeupWindow";
constexpr UINT kWorkMessage = WM_APP + 0x71;
constexpr UINT_PTR kLaterWorkTimer = 1;

}  // namespace

UiWakeup::UiWakeup(UntilLaterTask untilLaterTask) : untilLaterTask_(std::move(untilLaterTask)) {
  WNDCLASSEXW registered;
  if (!GetClassInfoExW(nullptr, kWindowClass, &registered)) {
    registered.lpfnWndProc = &Procedure;
    registered.lpszClassName = kWindowClass;
    RegisterClassExW(&registered);
  }
  window_ = CreateWindowExW(0, kWindowClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  // Messages sent while the window is being created come before this pointer is stored, and
  // Procedure() passes them to DefWindowProcW.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiWakeup::~UiWakeup() {
  if (window_ != nullptr) {
    DestroyWindow(window_);
  }
}

void UiWakeup::Wake() {
  // Ten posts in a row put one message in the queue, because only the first exchange finds false.
  if (window_ != nullptr && !messagePending_.exchange(true)) {
    PostMessageW(window_, kWorkMessage, 0, 0);
  }
}

LRESULT UiWakeup::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* wakeup = reinterpret_cast<UiWakeup*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (wakeup == nullptr || (message != kWorkMessage && message != WM_TIMER)) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == kWorkMessage) {
    // Cleared before the queue is looked at, so a task posted from here on sends a message of its
    // own.
    wakeup->messagePending_ = false;
  }
  wakeup->SetTimerForLaterTask();
  return 0;
}

void UiWakeup::SetTimerForLaterTask() {
  if (const std::optional<uint64_t> untilLater = untilLaterTask_()) {
    // Setting the same timer id again replaces the earlier time. A Win32 timer repeats until it is
    // killed, hence the other branch.
    SetTimer(window_, kLaterWorkTimer, static_cast<UINT>(*untilLater), nullptr);
  } else {
    KillTimer(window_, kLaterWorkTimer);
  }
}

}  // namespace webview::fake
