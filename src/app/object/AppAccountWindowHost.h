#pragma once

// The account portal window's host in the running program: the context, the product state's cached edition and
// component answers, and the remote-control start through the application's
// remote-assistance behaviour and its control dialog.

#include "browser/client/AccountWindowHost.h"

class ZmAppContext;
class ZmAppServices;
class ZmBehav_RemoteAssistance;

class AppAccountWindowHost final : public AccountWindowHost {
 public:
  AppAccountWindowHost(ZmAppContext& context, ZmAppServices& services) : context_(context), services_(services) {}

  ZmAppContext& Context() override { return context_; }
  int32_t EditionType() override;
  bool IsComponentInstalled(const std::u16string& component) override;
  bool HasRemoteAssistance() override;
  void ShowRemoteControlDialog(const std::u16string& text) override;
  void StartRemoteControlSession(const std::string& first, const std::string& second,
                                 const std::string& third) override;

 private:
  // Null until the application has made it.
  ZmBehav_RemoteAssistance* RemoteAssistance();

  ZmAppContext& context_;
  ZmAppServices& services_;
};
