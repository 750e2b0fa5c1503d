#pragma once

// A small named integer of the user interface ("reg:<name>"), kept by the engine as 4 bytes under the
// path's name.

#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_RegInt : public ZmCfg_Item {
 public:
  // The stand-alone adapter of the scan-results switch.
  ZmCfg_RegInt() = default;
  explicit ZmCfg_RegInt(HELEMENT element) : ZmCfg_Item(element) {}

  // The path.
  std::u16string GetKey() const override;
  // The application's answer for storing the integer (0 when the value holds none).
  DWORD Save() override;
  // A value never stored, or one that cannot be read, leaves the adapter's value alone; always 0.
  DWORD Load() override;
};

// Whether the scan results open by themselves: false until the switch was stored non-zero.
bool IsAutoOpenScanResultsOn();
