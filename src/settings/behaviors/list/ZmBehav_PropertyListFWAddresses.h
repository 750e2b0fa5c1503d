#pragma once

// A firewall list whose page also holds the address drop-down "addresses". The addresses the user typed into
// it are kept by the engine between visits of the page and come back after the page's own items.

#include "settings/behaviors/list/ZmBehav_PropertyList.h"

class ZmBehav_PropertyListFWAddresses : public ZmBehav_PropertyList {
 public:
  static constexpr const char16_t* kHistoryName = u"Combobox_FW_addresses";

  explicit ZmBehav_PropertyListFWAddresses(ZmAppContext& application);

  // Stores the typed addresses, each followed by ";".
  void detached(HELEMENT element) override;
  // Puts the stored addresses back after the last group item.
  void attached(HELEMENT element) override;

 protected:
  ZmBehav_PropertyListFWAddresses(ZmAppContext& application, const char* name, UINT subscription);
};
