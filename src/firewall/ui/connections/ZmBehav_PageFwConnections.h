#pragma once

// The firewall's connections page: it puts the connections list into the page and starts it, answers the view
// options, the address tools, ending a connection and the application's rules, shows the selected application's
// path, publisher, description and signature in a side pane, and opens the connection menu. Each attached page
// element keeps its own state (the pane's last path, its signature lookup, whether it is attached).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "behaviors/ZmBehav.h"
#include "htmlui/commands/ParamMap.h"
#include "settings/fileinfo/CGetFileSignature.h"

class FrameHost;
class ZmAppContext;

namespace zfw_connection_list {

class Zfw_ConListCtrl;
class Zfw_ConListItem;

class ZmBehav_PageFwConnections : public ZmBehav {
 public:
  static constexpr UINT kSubscription = HANDLE_BEHAVIOR_EVENT;
  // Posted to the page element when the pane's delay ran out: start the signature lookup.
  static constexpr UINT kLookupEvent = 519;
  static constexpr UINT kLookupDelay = 200;

  ZmBehav_PageFwConnections(ZmAppContext& context, FrameHost& frames);
  ~ZmBehav_PageFwConnections() override;

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

  // The list of the page element's window; null when it has none.
  static Zfw_ConListCtrl* FindList(HELEMENT element);
  bool IsPageActive(HELEMENT element) const;

 protected:
  // Overridden where tests watch them: the modal dialogs and the signature lookup.
  virtual void RunGeoIp(const std::u16string& address, int mode);
  virtual void RunPacketRules(const ParamMap& arguments);
  virtual void StartSignatureLookup(CGetFileSignature& request, const std::u16string& path, HWND window);

 private:
  class Page;

  void ShowGeoIp(HELEMENT element, int mode);
  bool PassGates();
  void KillConnection(HELEMENT element);
  void ShowApplicationRules(HELEMENT element);
  void ShowPacketRules(HELEMENT element);
  void OnLookupDelayOver(HELEMENT element);
  void ShowSignature(HELEMENT element);

  ZmAppContext& context_;
  FrameHost& frames_;
  std::map<HELEMENT, std::unique_ptr<Page>> pages_;
};

}  // namespace zfw_connection_list
