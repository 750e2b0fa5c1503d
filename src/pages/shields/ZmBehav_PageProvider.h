#pragma once

// The page of one shield, named by its element's "zm_provider": its state in "PROVIDER_STATUS" for the style
// sheet, its start and stop buttons with the stop menu, its settings and its report. The shield is taken from the
// element at every refresh and command, so pages of two shields never act on each other's.

#include <map>
#include <string>
#include <string_view>

#include "behaviors/ZmBehav.h"

class ShieldHost;
class ZmAppContext;

class ZmBehav_PageProvider : public ZmBehav {
 public:
  ZmBehav_PageProvider(ZmAppContext& context, ShieldHost& host);

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

 private:
  void Refresh(HELEMENT element);
  static void ShowState(HELEMENT element, DWORD state);
  static void ShowFirewallDetails(HELEMENT element, ZmAppContext& context);
  static void ShowReport(HELEMENT element, ZmAppContext& context, const std::u16string& name);
  void Start(const std::u16string& name);
  void OpenStopMenu(HELEMENT element, const std::u16string& name);
  void OpenSettings(const std::u16string& name, HELEMENT target);
  void OpenReport(const std::u16string& name);

  ZmAppContext& context_;
  ShieldHost& host_;
  // Whether the engine had the element's shield when the page last looked.
  std::map<HELEMENT, bool> hasProvider_;
};
