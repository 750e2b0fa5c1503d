/*
 * Supplies the list steps for the entries of the engine's virtualization list whose kind is not 0.
 * ZmCfg_SnxListVirtFolders works on the same engine list and takes the rest.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxListVirt.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"
#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"

std::u16string ZmCfg_SnxListVirt::GetKey() const { return u"RW_SNX_LIST_VIRT"; }

DWORD ZmCfg_SnxListVirt::GetEntryBuffer(HANDLE config, BYTE** buffer, DWORD* size) {
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->GetSandboxVirtList(config, buffer, size) : kNoCoreInterface;
}

DWORD ZmCfg_SnxListVirt::AddEntry(HANDLE config, const std::u16string& text) {
  IZemroCore* core = Application().Core();
  // The folder list passes 0 in place of this 1.
  return core != nullptr ? core->AddSandboxVirtItem(config, text.c_str(), 1, 0) : kNoCoreInterface;
}

DWORD ZmCfg_SnxListVirt::RemoveEntry(HANDLE config, const std::u16string& text) {
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->RemoveSandboxVirtItem(config, text.c_str()) : kNoCoreInterface;
}

std::vector<std::u16string> ZmCfg_SnxListVirt::EntriesOf(std::span<const BYTE> buffer) const {
  std::vector<std::u16string> texts;
  for (const sandbox::VirtEntry& entry : sandbox::ReadVirtEntries(buffer)) {
    // Save removes every entry that was read, so without this test saving the programs would also
    // remove the folder entries.
    if (entry.kind != 0) {
      texts.push_back(entry.text);
    }
  }
  return texts;
}
