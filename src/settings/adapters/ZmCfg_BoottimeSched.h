#pragma once

// Whether the engine scans at the next start of Windows ("boottime_scan_schedule"), shown as "true" or
// "false". Switching it on without chosen areas chooses all hard disks.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_BoottimeSched : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_BOOTTIME_SCAN_SCHEDULE".
  std::u16string GetKey() const override;
  // The engine's answer for scheduling.
  DWORD Save() override;
  DWORD Load() override;
};
