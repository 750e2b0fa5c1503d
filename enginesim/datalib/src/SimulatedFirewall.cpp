/*
 * Answers the firewall's property, switch and mode calls from the engine's store, holding nothing
 * in the object but the registered sink. Each method builds its argument text first and hands the
 * work to the engine's Call as a lambda, so an injected status leaves the store and the caller's
 * outputs untouched. Enable also tells the rest of the engine about the change, after its Call has
 * returned.
 */
#include "SimulatedFirewall.h"

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "PropertyMarkers.h"
#include "ProtectionState.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

DWORD SimulatedFirewall::RegisterNotification(IZfwNotification* sink) {
  return engine_.Call("Firewall::RegisterNotification", sink == nullptr ? "(null)" : "sink", [&]() -> DWORD {
    // A null sink is refused before the assignment, so an earlier registration stays in force.
    if (sink == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    sink_ = sink;
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedFirewall::GetPropertyString(LPCWSTR url, LPWSTR buffer, DWORD size, DWORD reserved) {
  return engine_.Call("Firewall::GetPropertyString",
                      CallText(url) + ", " + std::to_string(size) + ", " + std::to_string(reserved),
                      [&] { return CopySetting(engine_, UrlText(url), buffer, size); });
}

DWORD SimulatedFirewall::SetPropertyString(LPCWSTR url, LPCWSTR value, DWORD reserved) {
  return engine_.Call("Firewall::SetPropertyString",
                      CallText(url) + ", " + CallText(value) + ", " + std::to_string(reserved), [&]() -> DWORD {
                        if (value == nullptr) {
                          return ERROR_INVALID_PARAMETER;
                        }
                        return WriteSetting(engine_, UrlText(url), CallText(value));
                      });
}

DWORD SimulatedFirewall::GetPropertyInt(LPCWSTR url, int32_t* value) {
  return engine_.Call("Firewall::GetPropertyInt", CallText(url),
                      [&] { return ReadIntSetting(engine_, UrlText(url), value); });
}

BOOL SimulatedFirewall::IsEnabled() {
  // The answer travels as the call's status: 1 for on, 0 for off. An injected status is therefore
  // returned as the BOOL itself, and a nonzero one reads as on.
  return static_cast<BOOL>(engine_.Call("Firewall::IsEnabled", "", [&]() -> DWORD {
    return StateValue(engine_, kStateFirewallEnabled, 1) != 0 ? 1 : 0;
  }));
}

DWORD SimulatedFirewall::Enable(BOOL on) {
  const DWORD status = engine_.Call("Firewall::Enable", std::to_string(on), [&] {
    return WriteEntry(engine_, kStateSection, kStateFirewallEnabled, on != 0 ? "1" : "0");
  });
  // Announced only once the new state is stored; a failed write or an injected failure announces
  // nothing.
  if (status == ERROR_SUCCESS) {
    AnnounceProtectionChange(engine_);
  }
  return status;
}

DWORD SimulatedFirewall::GetMode(DWORD* mode) {
  return engine_.Call("Firewall::GetMode", "", [&]() -> DWORD {
    if (mode == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *mode = static_cast<DWORD>(StateValue(engine_, kStateFirewallMode, 1));
    return ERROR_SUCCESS;
  });
}

// Only journaled, as is CommitChanges: no change is held back between the two, and each setter
// does its own write.
DWORD SimulatedFirewall::BeginChanges() {
  return engine_.Call("Firewall::BeginChanges", "", [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedFirewall::CommitChanges() {
  return engine_.Call("Firewall::CommitChanges", "", [] { return DWORD{ERROR_SUCCESS}; });
}

}  // namespace enginesim
