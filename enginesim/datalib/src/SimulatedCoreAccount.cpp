// The simulated core's account pairing: the portal's account id becomes the installation's stored account id.
// The id identifies the installation to the account service, so the journal shows it masked.

#include <string>

#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

namespace {

constexpr char kAccountUidUrl[] = "zemrocfg://zemro5/Common/AccountUID";

}  // namespace

DWORD SimulatedCore::SetAccountUid(const char* accountUid) {
  return engine_.Call("SetAccountUid", accountUid != nullptr ? "***" : "null", [&]() -> DWORD {
    if (accountUid == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    return WriteSetting(engine_, kAccountUidUrl, accountUid);
  });
}

}  // namespace enginesim
