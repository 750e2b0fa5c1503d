/*
 * Carries out a page's requests about windows and the screen. Tray commands and message boxes go
 * through the bridge host, while sizing and reloading work on the calling window and its parent
 * directly. Where a needed host, parent or argument is missing, the call returns without acting,
 * and answers are written only when there is a result list.
 */
#include "browser/bridge/WindowFunctions.h"

#include <string>

#include "browser/ZmChromiumWnd.h"
#include "browser/bridge/BridgeArguments.h"
#include "browser/bridge/JsBridgeHost.h"
#include "browser/bridge/PageRequestChecks.h"
#include "browser/interfaces/CefWindowParams.h"
#include "gdi/Gdi.h"
#include "win32/Window.h"

namespace {

constexpr double kPercentOf96Dpi = 1.0416666666666667;
constexpr double kPercent = 100.0;

// The screen's device context for one reading.
class ScreenContext {
 public:
  ScreenContext() : dc_(GetDC(nullptr)) {}
  ~ScreenContext() {
    if (dc_ != nullptr) {
      ReleaseDC(nullptr, dc_);
    }
  }
  // A copy would release the same device context a second time.
  ScreenContext(const ScreenContext&) = delete;
  ScreenContext& operator=(const ScreenContext&) = delete;

  // Without a device context both DPI readings are 0, and the page gets a scaling factor of 0.
  int Capability(int index) const { return dc_ != nullptr ? GetDeviceCaps(dc_, index) : 0; }

 private:
  HDC dc_;
};

HWND ParentOf(ZmChromiumWnd& window) {
  const HWND own = window.GetSafeHwnd();
  // For a popup window GetParent gives the owner; a top-level window without one gives null.
  return own != nullptr ? ::GetParent(own) : nullptr;
}

}  // namespace

double DpiScalingFactor(int horizontalDpi, int verticalDpi) {
  const double meanDpi = (static_cast<double>(horizontalDpi) + verticalDpi) / 2;
  // The cast cuts off the fraction: 120 DPI is 125 per cent and gives 1.25, while 110 DPI is
  // 114.58 per cent, cut to 114, and gives 1.14.
  const int percent = static_cast<int>(meanDpi * kPercentOf96Dpi);
  return percent / kPercent;
}

void JsZmCommand(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>&, ZmChromiumWnd& window) {
  JsBridgeHost* host = GetJsBridgeHost();
  const std::u16string command = TextArgument(arguments, 0);
  if (host == nullptr || ArgumentCount(arguments) < 1 || IsRefusedPageCommand(command)) {
    return;
  }
  // The owner may be null: a command is posted even when the window has no parent, whereas
  // JsInitWindow stops there.
  host->PostTrayCommand(command, ParentOf(window));
}

void JsZmMessageBox(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results, ZmChromiumWnd&) {
  JsBridgeHost* host = GetJsBridgeHost();
  const std::u16string text = TextArgument(arguments, 0);
  if (host == nullptr || text.empty()) {
    return;
  }
  // The box is shown even when there is no result list; only the answer is dropped then.
  const int answer = host->ShowMessageBox(text);
  if (results) {
    results->SetInt(0, answer);
  }
}

// The copy lives only for the send, which the parent answers before it returns.
void JsInitWindow(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>&, ZmChromiumWnd& window) {
  const HWND parent = ParentOf(window);
  if (ArgumentCount(arguments) < 2 || parent == nullptr) {
    return;
  }
  // The page's sizes go into a copy, so the window's own parameters stay as they were.
  CefWindowParams sized = window.GetParams();
  sized.contentWidth = IntArgument(arguments, 0);
  sized.contentHeight = IntArgument(arguments, 1);
  SendMessageW(parent, WM_ZM_BROWSER_READY, reinterpret_cast<WPARAM>(&sized), 0);
}

void JsReloadIPM(const CefRefPtr<CefListValue>&, const CefRefPtr<CefListValue>&, ZmChromiumWnd& window) {
  window.Navigate(window.GetUrl());
}

void JsGetDPIScalingFactor(const CefRefPtr<CefListValue>&, const CefRefPtr<CefListValue>& results, ZmChromiumWnd&) {
  if (!results) {
    return;
  }
  const ScreenContext screen;
  results->SetDouble(0, DpiScalingFactor(screen.Capability(LOGPIXELSX), screen.Capability(LOGPIXELSY)));
}
