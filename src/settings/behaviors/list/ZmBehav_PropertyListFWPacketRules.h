#pragma once

// The firewall's packet-rule list: the address list with the command that edits an address group in a dialog
// of its own.

#include <string_view>

#include "settings/behaviors/list/ZmBehav_PropertyListFWAddresses.h"

class ZmBehav_PropertyListFWPacketRules : public ZmBehav_PropertyListFWAddresses {
 public:
  explicit ZmBehav_PropertyListFWPacketRules(ZmAppContext& application);

  // "define_address_group": the dialog edits the combo box's value, which takes the dialog's "addresses_list"
  // when it closes, however it closed.
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
};
