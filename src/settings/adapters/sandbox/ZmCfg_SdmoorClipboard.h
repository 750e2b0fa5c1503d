#pragma once

// The clipboard rule between the Sandmoor desktop and the normal desktop, "SDMOOR_CLIPBOARD":
// "<enabled>;<choice of context_menu>". Bound with any other path it neither reads nor writes the engine.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_SdmoorClipboard : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_SDMOOR_CLIPBOARD"; empty for any other path.
  std::u16string GetKey() const override;
  // 232 for an invalid element; the value stays when a control is missing.
  DWORD ReadWidget(HELEMENT element) override;
  // A choice of 0 leaves "context_menu" as it is.
  DWORD WriteWidget(HELEMENT element) override;
  // The close's result; the engine's code when the configuration cannot be opened.
  DWORD Save() override;
  DWORD Load() override;
};
