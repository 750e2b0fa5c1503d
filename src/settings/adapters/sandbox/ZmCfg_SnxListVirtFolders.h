#pragma once

// The folders whose changes the sandbox virtualizes: the virtualization list's entries of kind 0. The system's own
// folders are always among them.

#include "settings/adapters/sandbox/ZmCfg_SnxListBase.h"

class ZmCfg_SnxListVirtFolders : public ZmCfg_SnxListBase {
 public:
  using ZmCfg_SnxListBase::ZmCfg_SnxListBase;

  // "RW_SNX_LIST_VIRT_FOLDERS".
  std::u16string GetKey() const override;
  // The page's rows, then the Windows folder, the system drive's root, the system folder and both program
  // folders, each one the system could name.
  DWORD ReadWidget(HELEMENT element) override;
  DWORD GetEntryBuffer(HANDLE config, BYTE** buffer, DWORD* size) override;
  DWORD AddEntry(HANDLE config, const std::u16string& text) override;
  DWORD RemoveEntry(HANDLE config, const std::u16string& text) override;

 protected:
  std::vector<std::u16string> EntriesOf(std::span<const BYTE> buffer) const override;
};
