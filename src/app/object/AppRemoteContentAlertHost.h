#pragma once

// The remote-content handlers' host in the running program: the remote-content service's request addresses,
// the application's popup manager, and the tasks posted through the tray window to the user-interface thread,
// where the remote toasters and the clean-up service's page are shown.

#include <functional>

#include "app/object/AppAlertTray.h"
#include "notify/alerts/RemoteContentAlertHost.h"

class ScanTrackerHost;
class ZmAppContext;
class ZmPopupManager;

class AppRemoteContentAlertHost final : public RemoteContentAlertHost {
 public:
  // `scans` finds the page the clean-up service's restart is offered on; `tray` is handed to the remote toasters
  // shown later.
  AppRemoteContentAlertHost(ZmAppContext& context, ZmPopupManager& popups, ScanTrackerHost& scans, AppAlertTray tray)
      : context_(context), popups_(popups), scans_(scans), tray_(tray) {}

  int BuildRemoteContentUrl(int32_t element, std::u16string& url) override;
  PopupSink& Popups() override;
  bool PostRemoteToasterTask(int32_t element, const std::u16string& urlSuffix) override;
  void OpenSkipfastPage() override;

 private:
  bool PostGuiTask(std::function<void()> task);

  ZmAppContext& context_;
  ZmPopupManager& popups_;
  ScanTrackerHost& scans_;
  AppAlertTray tray_;
};
