/*
 * Ties one engine configuration handle to the life of an object: the constructor opens it, and
 * whichever of Close and the destructor comes first closes it.
 */
#include "settings/adapters/sandbox/SandboxConfigSession.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/ZmCfg_Property.h"

SandboxConfigSession::SandboxConfigSession(IZemroCore* core)
    : core_(core), openStatus_(core_ != nullptr ? core_->OpenSandboxConfig(&handle_) : kNoCoreInterface) {
  open_ = openStatus_ == ERROR_SUCCESS;
}

SandboxConfigSession::~SandboxConfigSession() { Close(); }

DWORD SandboxConfigSession::Close() {
  if (!open_) {
    return ERROR_SUCCESS;
  }
  // Cleared before the call, so a failing close is not tried again.
  open_ = false;
  return core_->CloseSandboxConfig(handle_);
}
