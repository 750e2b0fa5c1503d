// Shield control in the simulated engine: the shields' providers by their own operations, a provider's stop,
// the firewall's switch-off and state, silent mode and the engine's named events; all of it in the store, so a
// running program and a test see the same engine.

#include <cstdio>

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "PropertyMarkers.h"
#include "ProtectionState.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "SimulatedFirewall.h"
#include "SimulatedProvider.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

// Written by Stop as the provider's state; Start writes 3 to the same entry.
constexpr DWORD kProviderStopped = 0;
constexpr int32_t kFirewallFiltering = 3;
constexpr int32_t kFirewallOff = 1;

// Uppercase hexadecimal without prefix or leading zeros: 31 gives "1F". A DWORD needs at most
// eight digits, so the buffer is large enough.
std::string HexId(DWORD id) {
  char text[16] = {};
  std::snprintf(text, sizeof text, "%X", id);
  return text;
}

}  // namespace

// Looks a provider up by name and makes its object on first use. Call returns only a status, so
// the pointer leaves the body through the captured variable and stays null when the body does not
// run to its end. The object belongs to providers_: the caller must not delete it, and later calls
// for the same name get the same one.
IZemroProvider* SimulatedCore::ProviderCall(const std::string& call, const std::string& arguments, LPCWSTR name) {
  IZemroProvider* provider = nullptr;
  engine_.Call(call, arguments, [&]() -> DWORD {
    std::string state;
    // Only a provider with an entry in the store exists for the engine. This is checked on each
    // call, even when the object was made before.
    if (name == nullptr || ReadEntry(engine_, kProvidersSection, CallText(name), state) != ERROR_SUCCESS) {
      return ERROR_FILE_NOT_FOUND;
    }
    // Covers both the lookup and the insertion, as two threads may ask for the same provider at
    // once.
    std::lock_guard lock(providersMutex_);
    std::unique_ptr<SimulatedProvider>& made = providers_[CallText(name)];
    if (!made) {
      made = std::make_unique<SimulatedProvider>(engine_, CallText(name));
    }
    provider = made.get();
    return ERROR_SUCCESS;
  });
  return provider;
}

// This getter and those below pass a fixed provider name and return null when the store has no
// entry for it.
IZemroProvider* SimulatedCore::GetEmailShield() { return ProviderCall("GetEmailShield", "", u"EmailShield"); }

IZemroProvider* SimulatedCore::GetFileSystemShield() {
  return ProviderCall("GetFileSystemShield", "", u"FileSystemShield");
}

IZemroProvider* SimulatedCore::GetWebShield() { return ProviderCall("GetWebShield", "", u"WebShield"); }

IZemroProvider* SimulatedCore::GetAntiSpamShield() { return ProviderCall("GetAntiSpamShield", "", u"AntiSpamShield"); }

IZemroProvider* SimulatedCore::GetBehaviorShield() { return ProviderCall("GetBehaviorShield", "", u"BehaviorShield"); }

IZemroProvider* SimulatedCore::GetSharepointShield() {
  return ProviderCall("GetSharepointShield", "", u"SharepointShield");
}

IZemroProvider* SimulatedCore::GetExchangeShield() { return ProviderCall("GetExchangeShield", "", u"ExchangeShield"); }

IZemroProvider* SimulatedCore::GetZuzuvuRudOzavuv() {
  return ProviderCall("GetZuzuvuRudOzavuv", "", u"ZuzuvuRudOzavuv");
}

DWORD SimulatedCore::SetSilentMode(BOOL on) {
  // Any nonzero value is stored as "1".
  return engine_.Call("SetSilentMode", std::to_string(on),
                      [&] { return WriteEntry(engine_, kStateSection, kStateSilentMode, on != 0 ? "1" : "0"); });
}

// Keeps the last value per event id. Id 31 with value 2 passes "0x1F, 2" as arguments and stores
// "2" under the key "1F", so a reader of the store must look the id up without the prefix.
DWORD SimulatedCore::SignalEvent(DWORD id, DWORD value) {
  return engine_.Call("SignalEvent", "0x" + HexId(id) + ", " + std::to_string(value),
                      [&] { return WriteEntry(engine_, kSignalledEventsSection, HexId(id), std::to_string(value)); });
}

// The refusal (160) is what a test injects; a stop the engine takes leaves the shield inactive.
DWORD SimulatedProvider::Stop() {
  const DWORD status = engine_.Call(CallName("Stop"), "", [&] {
    return WriteEntry(engine_, kProvidersSection, name_, std::to_string(kProviderStopped));
  });
  // A refused stop changes nothing in the store, so it is not announced.
  if (status == ERROR_SUCCESS) {
    AnnounceProtectionChange(engine_);
  }
  return status;
}

// The stored switch becomes 0 whatever permanent holds; that value is only passed on in the
// arguments.
DWORD SimulatedFirewall::Disable(DWORD permanent) {
  const DWORD status = engine_.Call("Firewall::Disable", std::to_string(permanent),
                                    [&] { return WriteEntry(engine_, kStateSection, kStateFirewallEnabled, "0"); });
  if (status == ERROR_SUCCESS) {
    AnnounceProtectionChange(engine_);
  }
  return status;
}

DWORD SimulatedFirewall::GetState() {
  return engine_.Call("Firewall::GetState", "", [&] {
    // The state follows from the on/off switch, which counts as on when it is not stored: 3 when
    // on, 1 after Disable.
    const int32_t fallback = StateValue(engine_, kStateFirewallEnabled, 1) != 0 ? kFirewallFiltering : kFirewallOff;
    // A state stored in its own entry takes precedence over the one derived from the switch.
    return static_cast<DWORD>(StateValue(engine_, kStateFirewallState, fallback));
  });
}

DWORD SimulatedFirewall::SetPropertyInt(LPCWSTR url, int32_t value, DWORD reserved) {
  return engine_.Call("Firewall::SetPropertyInt",
                      CallText(url) + ", " + std::to_string(value) + ", " + std::to_string(reserved),
                      [&] { return WriteSetting(engine_, UrlText(url), std::to_string(value)); });
}

}  // namespace enginesim
