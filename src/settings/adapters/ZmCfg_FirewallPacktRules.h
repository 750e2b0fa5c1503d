#pragma once

// The firewall's packet rules of one owner as the cells of the packet-rule list, 17 a rule. The owner is the
// GUID in the element's context, the null GUID when it has none.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_ListView.h"

class ZmCfg_FirewallPacktRules : public EngineBoundAdapter<ZmCfg_ListView> {
 public:
  static constexpr size_t kCellsPerRule = 17;

  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_FW_PACKET_RULES".
  std::u16string GetKey() const override;
  // Whole rules only; the firewall's status, or ERROR_INVALID_PARAMETER for a context that is no GUID.
  DWORD Save() override;
  // Appends the rules' cells; the firewall's status, or ERROR_INVALID_PARAMETER for a context that is no GUID.
  DWORD Load() override;
};
