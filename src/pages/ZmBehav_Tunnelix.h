#pragma once

// The VPN page: the connection's state as the "status" attribute of the behaviour's element for the page's
// style, the chosen location's name, the drop-down list of the engine's locations, and the buttons that
// connect and disconnect. It follows the engine by the broadcast of AppEvent::kTunnelixStateChanged, the queued status
// records (type AppEvent::kTunnelixStatus) and error codes (type AppEvent::kTunnelixError), and a refresh every minute.
// Each attached element keeps its own status and location list.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "behaviors/ZmBehav.h"
#include "engine/interfaces/TunnelixRecords.h"

class IZemroCore;
class ZmAppContext;

class ZmBehav_Tunnelix : public ZmBehav {
 public:
  static constexpr UINT_PTR kRefreshTimer = 10030;
  static constexpr UINT kRefreshMilliseconds = 60000;
  static constexpr UINT_PTR kConnectingTimer = 10036;
  static constexpr UINT kConnectingMilliseconds = 15000;
  static constexpr UINT_PTR kUserActivityTimer = 10037;

  // The program's message box with its text and type.
  using MessageBoxShow = std::function<void(const std::u16string& text, UINT type)>;

  explicit ZmBehav_Tunnelix(ZmAppContext& context);
  ZmBehav_Tunnelix(ZmAppContext& context, MessageBoxShow showMessageBox);

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelData(HELEMENT element, const CMessage& message) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

 private:
  struct PageState {
    engine::_vpnStatus status{};
    std::vector<engine::_vpnTunnelixServer> locations;
  };

  PageState& StateOf(HELEMENT element) { return pages_[element]; }
  void TakeStatus(HELEMENT element, const engine::_vpnStatus& status);
  void UpdateDisplay(HELEMENT element, int32_t newState, int32_t previousState);
  void ShowConnectedLocation(HELEMENT element);
  // The web-content window of the page goes to the address of the connection's remote content.
  static void ReloadEmbeddedContent(HELEMENT element);
  void ReadLocations(HELEMENT element);
  void FillLocationList(HELEMENT element);
  void ShowPreferredLocation(HELEMENT element);
  void ShowError(int32_t code);
  void Connect(const std::u16string& location);
  static void StopUserActivityCheck(HELEMENT element);

  ZmAppContext& context_;
  std::map<HELEMENT, PageState> pages_;
  MessageBoxShow showMessageBox_;
};
