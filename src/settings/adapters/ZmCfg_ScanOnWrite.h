#pragma once

// The file shield's scan of written files ("scan_on_write") as one switch over its three kinds: on while any
// kind is on. Switching it off turns every kind off; switching it on keeps the kinds chosen, or turns on the
// default kind when none was.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_ScanOnWrite : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_SCAN_ON_WRITE".
  std::u16string GetKey() const override;
  // Status 0; failed writes are not reported.
  DWORD Save() override;
  // A kind that cannot be read counts as off; status 0.
  DWORD Load() override;
};
