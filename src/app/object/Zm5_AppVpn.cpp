// The application's share in the VPN's notifications: the window handle the engine's threads may post to, and
// the error handler the developer words reach.

#include "app/object/AppNotifications.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"

HWND Zm5_App::MainWindowHandle() const {
  const Zm5_MainWnd* window = mainWindowForThreads_.load();
  return window != nullptr ? window->GetSafeHwnd() : nullptr;
}
