/*
 * Connects the list steps to the engine's exclude list, one engine call each for reading, adding
 * and removing; without an engine interface each gives kNoCoreInterface.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxListExclude.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"
#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"

std::u16string ZmCfg_SnxListExclude::GetKey() const { return u"RW_SNX_LIST_EXCLUDE"; }

DWORD ZmCfg_SnxListExclude::GetEntryBuffer(HANDLE config, BYTE** buffer, DWORD* size) {
  IZemroCore* core = Application().Core();
  // Without the core, buffer and size keep the caller's values, so the caller must start them at
  // null and 0.
  return core != nullptr ? core->GetSandboxExcludeList(config, buffer, size) : kNoCoreInterface;
}

DWORD ZmCfg_SnxListExclude::AddEntry(HANDLE config, const std::u16string& text) {
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->AddSandboxExcludeListItem(config, text.c_str()) : kNoCoreInterface;
}

DWORD ZmCfg_SnxListExclude::RemoveEntry(HANDLE config, const std::u16string& text) {
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->RemoveSandboxExcludeListItem(config, text.c_str()) : kNoCoreInterface;
}

// All texts read from the buffer belong to this list, so there is no filter by kind as in the
// virtualization lists.
std::vector<std::u16string> ZmCfg_SnxListExclude::EntriesOf(std::span<const BYTE> buffer) const {
  return sandbox::ReadTextList(buffer);
}
