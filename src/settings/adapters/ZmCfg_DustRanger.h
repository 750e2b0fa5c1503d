#pragma once

// The clean-up service's two numbers ("dustranger:MinIssuesForWarning" and "dustranger:ScanFrequency", the
// latter in days), each with its default while unset.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

// Answered by Save for a path that names neither number.
inline constexpr DWORD kDustRangerUnknownPath = 1168;

class ZmCfg_DustRanger : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_DUSTRANGER".
  std::u16string GetKey() const override;
  DWORD Save() override;
  // An unset or negative number shows its default; a path that names neither number shows -1. Status 0.
  DWORD Load() override;
};
