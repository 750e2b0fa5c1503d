#pragma once

// The sandbox in the shell's context menu: 0 off, otherwise the choice of "context_menu" while "context_menu_checkbox"
// is checked.

#include "settings/adapters/sandbox/ZmCfg_SnxIntegerOption.h"

class ZmCfg_SnxShellIntegration : public ZmCfg_SnxIntegerOption {
 public:
  ZmCfg_SnxShellIntegration(HELEMENT element, ZmAppContext& application);

  // "RW_SNX_SHELL_INTEGRATION".
  std::u16string GetKey() const override;
  // 232 when the bound element is not valid; a control that is missing leaves the value as it was.
  DWORD ReadWidget(HELEMENT element) override;
  DWORD WriteWidget(HELEMENT element) override;
};
