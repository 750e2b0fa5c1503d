#pragma once

// A list of shield and tool switches (the tools page and the active-protection page): each row shows whether its
// shield is on, starting or off, its buttons start the shield or open the stop menu, and the menu's entries stop
// it for a time, until restart or for good. The switch buttons name their command in their "name".

#include <array>
#include <string_view>

#include "behaviors/ZmBehav.h"

class ShieldHost;
class ZmAppContext;

class ZmBehav_Shields : public ZmBehav {
 public:
  ZmBehav_Shields(ZmAppContext& context, ShieldHost& host);

  void attached(HELEMENT element) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

  // The ids of the switch buttons: tools and shields, each first off, then on.
  static const std::array<std::u16string_view, 40>& SwitchIdTable();
  // False only in the settings window while the settings password guards the program's settings: there the
  // user has given it already.
  bool ShouldAskBeforeStop(HELEMENT element) const;

 private:
  void StartShieldOfRow(HELEMENT target);
  static void OpenStopMenu(HELEMENT target);
  void StopSelectedShield(std::u16string_view command, HELEMENT element);

  ZmAppContext& context_;
  ShieldHost& host_;
};
