/*
 * Supplies the read, add and remove steps for the access rules, which the inherited Load and Save
 * call with the handle of their open session. ReadEntries is replaced as a whole, so the inherited
 * GetEntryBuffer and EntriesOf take no part in it.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxListAccess.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"
#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"

std::u16string ZmCfg_SnxListAccess::GetKey() const { return u"RW_SNX_LIST_ACCESS"; }

DWORD ZmCfg_SnxListAccess::ReadEntries(HANDLE config, std::vector<std::u16string>& entries) {
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  BYTE* buffer = nullptr;
  DWORD size = 0;
  const DWORD status = core->GetSandboxAccessList(config, &buffer, &size);
  // Success without a buffer leaves entries as it was, which Load and Save see as an empty list.
  if (status == ERROR_SUCCESS && buffer != nullptr) {
    entries = sandbox::ReadTextList(std::span<const BYTE>(buffer, size));
  }
  // Released whatever the status, once the texts are in entries.
  if (buffer != nullptr) {
    ReleaseListBuffer(buffer);
  }
  return status;
}

DWORD ZmCfg_SnxListAccess::AddEntry(HANDLE config, const std::u16string& text) {
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->AddSandboxAccessListItem(config, text.c_str()) : kNoCoreInterface;
}

DWORD ZmCfg_SnxListAccess::RemoveEntry(HANDLE config, const std::u16string& text) {
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->RemoveSandboxAccessListItem(config, text.c_str()) : kNoCoreInterface;
}
