/*
 * Loads and saves a list of texts through steps that derived classes supply, all given the handle
 * of a session opened for the call. The default ReadEntries fetches a buffer with GetEntryBuffer,
 * lets EntriesOf pick the texts and then hands the buffer back.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxListBase.h"

#include <algorithm>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/sandbox/SandboxConfigSession.h"

DWORD ZmCfg_SnxListBase::Load() {
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  std::vector<std::u16string> entries;
  if (ReadEntries(session.Handle(), entries) == ERROR_SUCCESS) {
    // Appends, so cells already present stay in front.
    GetCells().insert(GetCells().end(), entries.begin(), entries.end());
  }
  return session.Close();
}

DWORD ZmCfg_SnxListBase::Save() {
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  std::vector<std::u16string> removed;
  const DWORD read = ReadEntries(session.Handle(), removed);
  // Nothing has been removed yet, so returning here leaves the engine's list untouched. The
  // entries read also serve as the backup for PutBack.
  if (read != ERROR_SUCCESS) {
    return read;
  }
  for (const std::u16string& entry : removed) {
    RemoveEntry(session.Handle(), entry);
  }
  std::vector<std::u16string> added;
  for (const std::u16string& cell : GetCells()) {
    const DWORD status = AddEntry(session.Handle(), cell);
    if (status != ERROR_SUCCESS) {
      PutBack(session.Handle(), removed, added);
      return status;
    }
    added.push_back(cell);
  }
  return ERROR_SUCCESS;
}

void ZmCfg_SnxListBase::PutBack(HANDLE config, const std::vector<std::u16string>& removed,
                                const std::vector<std::u16string>& added) {
  for (const std::u16string& entry : removed) {
    // With old entries A, B, C and rows B, X, a failure at X leaves only B in added, so A and C
    // are put back and B is not added twice.
    if (std::find(added.begin(), added.end(), entry) == added.end()) {
      AddEntry(config, entry);
    }
  }
}

void ZmCfg_SnxListBase::ReleaseListBuffer(BYTE* buffer) {
  if (IZemroCore* core = Application().Core()) {
    core->FreeBuffer(buffer);
  }
}

DWORD ZmCfg_SnxListBase::ReadEntries(HANDLE config, std::vector<std::u16string>& entries) {
  BYTE* buffer = nullptr;
  DWORD size = 0;
  const DWORD status = GetEntryBuffer(config, &buffer, &size);
  if (status == ERROR_SUCCESS && buffer != nullptr) {
    entries = EntriesOf(std::span<const BYTE>(buffer, size));
  }
  if (buffer != nullptr) {
    ReleaseListBuffer(buffer);
  }
  return status;
}
