#pragma once

// The sandbox's access rules, one text each; they come from a list of their own rather than the virtualization
// buffer the base class reads.

#include "settings/adapters/sandbox/ZmCfg_SnxListVirt.h"

class ZmCfg_SnxListAccess : public ZmCfg_SnxListVirt {
 public:
  using ZmCfg_SnxListVirt::ZmCfg_SnxListVirt;

  // "RW_SNX_LIST_ACCESS".
  std::u16string GetKey() const override;
  DWORD ReadEntries(HANDLE config, std::vector<std::u16string>& entries) override;
  DWORD AddEntry(HANDLE config, const std::u16string& text) override;
  DWORD RemoveEntry(HANDLE config, const std::u16string& text) override;
};
