// What the shields' pages ask of the simulated engine beyond shield control: whether the firewall waits for a
// restart of the computer, and the session of a shield's current scan record. Both come from the store, so a test,
// a scenario and make's prefix can set them.

#include "CallText.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "SimulatedLog.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

// Nonzero while the firewall waits for a restart of the computer.
constexpr const char* kStateFirewallRebootRequired = "FirewallRebootRequired";
// The shields' current scan records by provider name, each with its session id as a decimal number.
constexpr const char* kProviderSessionsSection = "enginesim/ProviderSessions";

}  // namespace

DWORD SimulatedCore::IsFirewallRebootRequired() {
  return engine_.Call("IsFirewallRebootRequired", "", [&] {
    return static_cast<DWORD>(StateValue(engine_, kStateFirewallRebootRequired, 0) != 0 ? 1 : 0);
  });
}

DWORD SimulatedLog::GetProviderSessionId(LPCWSTR provider, int32_t* sessionId) {
  return engine_.Call("GetProviderSessionId", CallText(provider), [&]() -> DWORD {
    if (provider == nullptr || sessionId == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::string stored;
    if (const DWORD status = ReadEntry(engine_, kProviderSessionsSection, CallText(provider), stored);
        status != ERROR_SUCCESS) {
      return status;
    }
    const std::optional<int32_t> id = ParseDecimal(stored);
    if (!id) {
      return ERROR_INVALID_DATA;
    }
    *sessionId = *id;
    return ERROR_SUCCESS;
  });
}

}  // namespace enginesim
