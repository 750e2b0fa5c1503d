#pragma once

// The programs whose changes the sandbox virtualizes: the virtualization list's entries of a kind other than 0.

#include "settings/adapters/sandbox/ZmCfg_SnxListBase.h"

class ZmCfg_SnxListVirt : public ZmCfg_SnxListBase {
 public:
  using ZmCfg_SnxListBase::ZmCfg_SnxListBase;

  // "RW_SNX_LIST_VIRT".
  std::u16string GetKey() const override;
  DWORD GetEntryBuffer(HANDLE config, BYTE** buffer, DWORD* size) override;
  DWORD AddEntry(HANDLE config, const std::u16string& text) override;
  DWORD RemoveEntry(HANDLE config, const std::u16string& text) override;

 protected:
  std::vector<std::u16string> EntriesOf(std::span<const BYTE> buffer) const override;
};
