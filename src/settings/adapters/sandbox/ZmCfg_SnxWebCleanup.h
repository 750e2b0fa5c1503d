#pragma once

// The automatic clean-up of the sandboxed browsers' data as one packed integer: "auto_cleanup" (bit 0), the
// choice of "snx_radios" (bits 1-3), "cleanup_days" (bits 8-15), "weekday" (bits 16-19) and "monthly"
// (bits 20-23). The engine takes bits 0-7, 8-15, 16-19 and 20-23 as four numbers.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_SnxWebCleanup : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_SNX_WEB_CLEANUP".
  std::u16string GetKey() const override;
  // Each number limited to its field. 0, also when a control is missing (the value then stays).
  DWORD ReadWidget(HELEMENT element) override;
  DWORD WriteWidget(HELEMENT element) override;
  // The close's result; the engine's code when the configuration cannot be opened.
  DWORD Save() override;
  // Asks the engine only when the definition is the option's own ("snx_webcleanup").
  DWORD Load() override;
};
