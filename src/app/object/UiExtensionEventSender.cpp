/*
 * Builds the callable that sends a UI-extension event to the tray window and returns the window's
 * answer.
 */
#include "app/object/UiExtensionEventSender.h"

#include "notify/core/TrayWindowMessages.h"
#include "win32/MessageQueue.h"

namespace app {

CUiExtensionEventsPoller::EventSender UiExtensionEventSender(CSystemTray& tray) {
  // The tray is captured by reference, so it must outlive the returned callable.
  return [&tray](const engine::UiExtensionEvent& event, ZmPopupEventHandler& handler) -> LRESULT {
    const HWND window = tray.GetSafeHwnd();
    if (window == nullptr) {
      return -1;
    }
    return SendMessageW(window, WM_ZM_UI_EXTENSION_EVENT, reinterpret_cast<WPARAM>(&event),
                        reinterpret_cast<LPARAM>(&handler));
  };
}

}  // namespace app
