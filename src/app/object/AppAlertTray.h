#pragma once

// The alert handlers' tray in the running program: the engine of the application's context, the texts of the
// language module and the page pool, and the tray window, whose private messages show the toasters, dialogs
// and message boxes. A copy is as good as the original, so a task posted for later may carry one.

#include <string>

#include "crt/WinTypes.h"
#include "notify/alerts/AlertTray.h"

class ZmAppContext;
struct HtmlSetupState;

class AppAlertTray final : public AlertTray {
 public:
  // `trayWindow` null: the tray is not up, so nothing is shown. `tracking` reports the popups.
  AppAlertTray(ZmAppContext& context, const HtmlSetupState& html, UsageTracker& tracking, HWND trayWindow)
      : context_(context), html_(html), tracking_(tracking), trayWindow_(trayWindow) {}

  HWND Window() const { return trayWindow_; }

  ZmAppContext& Context() override { return context_; }
  bool TrayReady() override { return trayWindow_ != nullptr; }
  std::u16string PoolText(const char16_t* id) override;
  std::u16string String(UINT id) override;
  LRESULT ShowToaster(const ZmPopupMessageParams& request) override;
  LRESULT ShowAlertDialog(const AlertDialogRequest& request) override;
  LRESULT ShowMessageBox(const MessageBoxRequest& request) override;
  LRESULT SendToTray(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool PostToTray(UINT message, WPARAM wParam, LPARAM lParam) override;
  UsageTracker& Tracker() override { return tracking_; }

 private:
  LRESULT SendRecord(UINT message, const void* request);

  ZmAppContext& context_;
  const HtmlSetupState& html_;
  UsageTracker& tracking_;
  HWND trayWindow_;
};
