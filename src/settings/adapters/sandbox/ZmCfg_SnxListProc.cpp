/*
 * Reads the sandboxed processes in a session of its own and appends two cells for each; nothing
 * goes back to the engine.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxListProc.h"

#include <span>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/sandbox/SandboxConfigSession.h"
#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"

std::u16string ZmCfg_SnxListProc::GetKey() const { return u"RW_SNX_LIST_PROC"; }

DWORD ZmCfg_SnxListProc::Save() { return ERROR_SUCCESS; }

DWORD ZmCfg_SnxListProc::Load() {
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  BYTE* buffer = nullptr;
  DWORD size = 0;
  session.Core().GetSandboxedProcesses(session.Handle(), &buffer, &size);
  // The buffer alone decides whether rows are added, as the call's status is not used.
  if (buffer != nullptr) {
    for (const sandbox::ProcessEntry& entry : sandbox::ReadProcessEntries(std::span<const BYTE>(buffer, size))) {
      // The order is fixed, path and then id as decimal text, so that the cells pair up into rows.
      GetCells().push_back(entry.text);
      GetCells().push_back(crt::FormatW(u"%u", entry.processId));
    }
    session.Core().FreeBuffer(buffer);
  }
  return session.Close();
}
