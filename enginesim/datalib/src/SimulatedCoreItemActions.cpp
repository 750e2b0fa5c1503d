// The simulated core's record of the actions taken on found items: each call is journaled, and the answer flags
// come from the engine's state, so a test chooses which offer follows a toaster.

#include <string>

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

DWORD SimulatedCore::BeginItemActions(DWORD* batch) {
  return engine_.Call("BeginItemActions", "", [&]() -> DWORD {
    if (batch == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *batch = ++itemActionBatches_;
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::RecordItemAction(DWORD* answerFlags, DWORD reserved, LPCWSTR object, LPCWSTR detectionName,
                                      DWORD kindFlags, DWORD value1, DWORD value2, DWORD typeWord, DWORD done,
                                      LPCWSTR shield, int32_t action, DWORD batch) {
  const std::string arguments = std::to_string(reserved) + ", " + CallText(object) + ", " + CallText(detectionName) +
                                ", " + std::to_string(kindFlags) + ", " + std::to_string(value1) + ", " +
                                std::to_string(value2) + ", " + std::to_string(typeWord) + ", " + std::to_string(done) +
                                ", " + CallText(shield) + ", " + std::to_string(action) + ", " + std::to_string(batch);
  return engine_.Call("RecordItemAction", arguments, [&]() -> DWORD {
    if (answerFlags == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *answerFlags = static_cast<DWORD>(StateValue(engine_, kStateItemActionFlags, 0));
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::EndItemActions(DWORD batch) {
  return engine_.Call("EndItemActions", std::to_string(batch), [] { return static_cast<DWORD>(ERROR_SUCCESS); });
}

}  // namespace enginesim
