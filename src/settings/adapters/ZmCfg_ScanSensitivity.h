#pragma once

// A scan task's sensitivity ("scan_sensitivity", the task's GUID as the context) as one of three levels,
// each a fixed row of six task settings; a task whose settings match no row shows "none".

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_ScanSensitivity : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_SCAN_SENSITIVITY".
  std::u16string GetKey() const override;
  // Writes every setting of the level's row, also after one fails, and answers the first failure; any other
  // level writes nothing.
  DWORD Save() override;
  // Without a task nothing happens; a setting that cannot be read is answered and leaves the value alone.
  DWORD Load() override;
};
