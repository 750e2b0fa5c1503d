#pragma once

// Further programs the sandbox covers: bit i for the i-th check box inside the bound element.

#include "settings/adapters/sandbox/ZmCfg_SnxIntegerOption.h"

class ZmCfg_SnxAdditionalApp : public ZmCfg_SnxIntegerOption {
 public:
  ZmCfg_SnxAdditionalApp(HELEMENT element, ZmAppContext& application);

  // "RW_SNX_ADDITIONAL_APPLICATIONS".
  std::u16string GetKey() const override;
  // 232 when the bound element is not valid; a control that is missing leaves the value as it was.
  DWORD ReadWidget(HELEMENT element) override;
  DWORD WriteWidget(HELEMENT element) override;
};
