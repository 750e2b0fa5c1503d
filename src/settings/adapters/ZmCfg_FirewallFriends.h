#pragma once

// The firewall's trusted address ranges as one text, "first-last" ranges separated by ",". The firewall may
// keep single addresses, which the page shows as ranges of one address.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_FirewallFriends : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_FW_FRIENDS".
  std::u16string GetKey() const override;
  // The value as text; the firewall's status.
  DWORD Save() override;
  // 0 also when the firewall keeps no friends; the adapter then holds no value.
  DWORD Load() override;
  // An adapter without a value leaves the element as it is, so a firewall without friends keeps what the page
  // shows.
  DWORD WriteWidget(HELEMENT element) override;
};
