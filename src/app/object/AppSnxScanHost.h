#pragma once

// The automatic sandbox's scan toaster's host in the running program: the tray's toaster manager, the blocked
// program's popup through the notification handlers, the settings password and the shield's settings dialog.

#include "sandbox/SnxScanHost.h"

class AppFrameHost;
class NotificationHost;
class ZmAppContext;
class ZmAppServices;
class ZmPopupManager;

class AppSnxScanHost final : public SnxScanHost {
 public:
  AppSnxScanHost(ZmAppContext& context, ZmAppServices& services, ZmPopupManager& popups,
                 NotificationHost& notifications, AppFrameHost& frames)
      : context_(context), services_(services), popups_(popups), notifications_(notifications), frames_(frames) {}

  ZmToasterManager* Toasters() override;
  void ShowMalwareBlocked(const std::u16string& fileName, int32_t result) override;
  bool PassSettingsGate(UINT area) override;
  INT_PTR RunAutoSandboxSettings() override;
  ZmAppServices& Services() override { return services_; }

 private:
  ZmAppContext& context_;
  ZmAppServices& services_;
  ZmPopupManager& popups_;
  NotificationHost& notifications_;
  AppFrameHost& frames_;
};
