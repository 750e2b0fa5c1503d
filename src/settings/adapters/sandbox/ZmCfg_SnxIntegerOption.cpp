/*
 * Loads and saves one integer in a sandbox session, through the getter and setter given at
 * construction.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxIntegerOption.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/sandbox/SandboxConfigSession.h"

DWORD ZmCfg_SnxIntegerOption::Load() {
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    SetValue(json::value(fallback_));
    return session.OpenStatus();
  }
  // Stays the result when the path names something else or the getter writes nothing.
  int32_t value = fallback_;
  if (Path() == name_) {
    (session.Core().*get_)(session.Handle(), &value);
  }
  const DWORD closed = session.Close();
  SetValue(json::value(value));
  return closed;
}

DWORD ZmCfg_SnxIntegerOption::Save() {
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  // A value that is not an integer is saved as 0, not as the fallback.
  if (Path() == name_) {
    (session.Core().*set_)(session.Handle(), Value().is_int() ? Value().get(0) : 0);
  }
  return session.Close();
}
