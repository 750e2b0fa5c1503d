#pragma once

// How sandboxed programs may reach other programs: the choice of the radio group "snx_radios" in bits 0-2 and the check
// box "web_browsers" in bit 3.

#include "settings/adapters/sandbox/ZmCfg_SnxIntegerOption.h"

class ZmCfg_SnxIAccessFlags : public ZmCfg_SnxIntegerOption {
 public:
  ZmCfg_SnxIAccessFlags(HELEMENT element, ZmAppContext& application);

  // "RW_SNX_IACCESSFLAGS".
  std::u16string GetKey() const override;
  // 232 when the bound element is not valid; a control that is missing leaves the value as it was.
  DWORD ReadWidget(HELEMENT element) override;
  DWORD WriteWidget(HELEMENT element) override;
};
