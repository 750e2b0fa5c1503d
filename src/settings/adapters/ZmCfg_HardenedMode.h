#pragma once

// The hardened mode ("hardened_mode"): 0 off, otherwise its level. The page shows it as a check box
// ("enable_hardened") that switches it on and a choice of levels ("ds_radios").

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

// Answered when the page lacks the check box or the choice of levels.
inline constexpr DWORD kHardenedModePartMissing = 232;

class ZmCfg_HardenedMode : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_HARDENED_MODE".
  std::u16string GetKey() const override;
  // The chosen level while the box is checked, else 0.
  DWORD ReadWidget(HELEMENT element) override;
  // 0 unchecks the box and chooses level 1; any other value checks it and chooses that level.
  DWORD WriteWidget(HELEMENT element) override;
  DWORD Save() override;
  // A mode that cannot be read shows as off; status 0.
  DWORD Load() override;
};
