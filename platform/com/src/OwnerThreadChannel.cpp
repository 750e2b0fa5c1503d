/*
 * Delivers a function call to a chosen thread through a hidden message-only window.
 * ForCurrentThread makes the window once per thread, and Run sends it the address of the function.
 * The send blocks until the handler returns, so that address stays valid throughout.
 */
#include "OwnerThreadChannel.h"

#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace com {

namespace {

constexpr UINT kRunCall = WM_USER + 1;
constexpr const char16_t* kChannelClass = u"ZmAccessibilityChannel";

LRESULT ChannelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kRunCall) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  (*reinterpret_cast<const std::function<void()>*>(lParam))();
  // The 1 tells Run that the call was made, since a failed send gives 0.
  return 1;
}

// Destroys the thread's channel window with the thread.
struct ThreadChannelWindow {
  HWND window = nullptr;
  ~ThreadChannelWindow() {
    if (window) {
      DestroyWindow(window);
    }
  }
};

}  // namespace

OwnerThreadChannel OwnerThreadChannel::ForCurrentThread() {
  thread_local ThreadChannelWindow channel;
  if (!channel.window) {
    WNDCLASSEXW channelClass;
    channelClass.lpfnWndProc = &ChannelProcedure;
    channelClass.lpszClassName = kChannelClass;
    RegisterClassExW(&channelClass);
    channel.window = CreateWindowExW(0, kChannelClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }
  return OwnerThreadChannel(channel.window, GetCurrentThreadId());
}

bool OwnerThreadChannel::Run(const std::function<void()>& call) const {
  // On the owner thread the call runs directly, with no need for the window.
  if (GetCurrentThreadId() == thread_) {
    call();
    return true;
  }
  return IsWindow(window_) && SendMessageW(window_, kRunCall, 0, reinterpret_cast<LPARAM>(&call)) == 1;
}

}  // namespace com
