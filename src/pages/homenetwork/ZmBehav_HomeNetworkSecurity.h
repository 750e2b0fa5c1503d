#pragma once

// The home-network security page: starts and stops the engine's scan of the home network, follows the scan in
// the log of the home-network task ("status" ready, scanning or service_off on the page element, the percentage
// in ".progress" and ".percent") and, once a scan it saw running has finished, shows its outcome: the online
// content (an embedded browser with a remote-content page) or the offline content with the router's address.
// Inside the smart-scan result page it only shows that outcome, once.

#include <cstdint>
#include <map>
#include <string_view>

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_HomeNetworkSecurity : public ZmBehav {
 public:
  static constexpr UINT_PTR kRefreshTimer = 10030;
  static constexpr UINT kIdleMilliseconds = 1000;
  static constexpr UINT kScanningMilliseconds = 200;
  // Remote-content elements: the page's default content and the online results.
  static constexpr DWORD kDefaultContentElement = 205;
  static constexpr DWORD kOnlineResultsElement = 194;

  explicit ZmBehav_HomeNetworkSecurity(ZmAppContext& context);

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

  // Shows the engine's last results in the online or the offline content of the page element.
  void ShowHomeNetworkResults(HELEMENT element);
  // Replaces the embedded browser of "#online_content" by one for the remote-content element `number`.
  static void InsertRemoteContentWidget(HELEMENT element, DWORD number);

 private:
  void StartScan(HELEMENT element);
  void StopScan(HELEMENT element);
  // The task's state as the log has it now, with the transitions it makes from the element's last one.
  void FollowScan(HELEMENT element);

  ZmAppContext& context_;
  // The task state each attached element read last (0 until its first read).
  std::map<HELEMENT, int32_t> lastStates_;
};
