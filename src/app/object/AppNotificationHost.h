#pragma once

// The notification sinks' view of the running application.

#include <memory>
#include <string>

#include "app/object/NotificationHost.h"
#include "crt/WinTypes.h"

class Zm5_App;

class AppNotificationHost final : public NotificationHost {
 public:
  explicit AppNotificationHost(Zm5_App& app) : app_(app) {}

  bool HtmlReady() const override;
  HWND TrayWindow() const override;
  bool PoolElementHtml(LPCWSTR id, std::u16string& html) override;
  void TrackPopup(LPCWSTR label) override;
  // Without the tray window the handlers show nothing.
  std::unique_ptr<AlertHost> MakeAlertHost() override;
  std::unique_ptr<TunnelixNotificationHost> MakeTunnelixHost() override;
  std::unique_ptr<DeskRequests> MakeDeskRequests() override;

 private:
  // On the user-interface thread, once the pages are up and unless a reboot question is open.
  void AskRebootOnUiThread(bool force);

  Zm5_App& app_;
};
