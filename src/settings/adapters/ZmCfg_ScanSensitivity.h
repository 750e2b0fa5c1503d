#pragma once

// A scan task's sensitivity ("scan_sensitivity", the task's GUID as the context) as one of three levels,
// each a fixed row of six task settings; a task whose settings match no row shows "none".

#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_ScanSensitivity : public ZmCfg_Item {
 public:
  using ZmCfg_Item::ZmCfg_Item;

  // "RW_SCAN_SENSITIVITY".
  std::u16string GetKey() const override;
  // Writes every setting of the level's row, also after one fails, and answers the first failure; any other
  // level writes nothing.
  DWORD Save() override;
  // Without a task nothing happens; a setting that cannot be read is answered and leaves the value alone.
  DWORD Load() override;
};
