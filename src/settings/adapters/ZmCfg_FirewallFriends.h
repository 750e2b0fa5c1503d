#pragma once

// The firewall's trusted address ranges as one text, "first-last" ranges separated by ",". The firewall may
// keep single addresses, which the page shows as ranges of one address.

#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_FirewallFriends : public ZmCfg_Item {
 public:
  using ZmCfg_Item::ZmCfg_Item;

  // "RW_FW_FRIENDS".
  std::u16string GetKey() const override;
  // The value as text; the firewall's status.
  DWORD Save() override;
  // ERROR_FILE_NOT_FOUND when the firewall keeps no friends, so the page keeps what it shows.
  DWORD Load() override;
};
