/*
 * Carries out one shield's operations by reading and writing the engine's store under the
 * provider's name. Each operation runs as a body passed to the engine's Call, which gets the
 * call's name and arguments and whose status is returned. No state is cached in the object, so a
 * change made to the store elsewhere shows at the next read.
 */
#include "SimulatedProvider.h"

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "ProtectionState.h"
#include "ProviderActivityStore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "engine/interfaces/ProviderStateRecord.h"

namespace enginesim {

DWORD SimulatedProvider::GetList(DWORD list, std::u16string& text) {
  return engine_.Call(CallName("GetList"), std::to_string(list), [&]() -> DWORD {
    std::string stored;
    // Cleared first, so a list that cannot be read leaves no old text with the caller.
    text.clear();
    const DWORD status = ReadEntry(engine_, kProviderListsSection, ListKey(list), stored);
    if (status == ERROR_SUCCESS) {
      text = crt::Utf8ToUtf16(stored);
    }
    return status;
  });
}

DWORD SimulatedProvider::SetList(DWORD list, DWORD kind, const std::u16string& text) {
  // Converted once for both the arguments and the stored entry; kind goes into the arguments only.
  const std::string value = crt::Utf16ToUtf8(text);
  return engine_.Call(CallName("SetList"), std::to_string(list) + ", " + std::to_string(kind) + ", " + value,
                      [&] { return WriteEntry(engine_, kProviderListsSection, ListKey(list), value); });
}

DWORD SimulatedProvider::ReloadSettings() {
  return engine_.Call(CallName("ReloadSettings"), "", [] { return DWORD{ERROR_SUCCESS}; });
}

// The provider's state is what the store says, so a started one reads as running.
DWORD SimulatedProvider::Start() {
  const DWORD status =
      engine_.Call(CallName("Start"), "", [&] { return WriteEntry(engine_, kProvidersSection, name_, "3"); });
  // Announced after the write, and only when the call succeeded.
  if (status == ERROR_SUCCESS) {
    AnnounceProtectionChange(engine_);
  }
  return status;
}

DWORD SimulatedProvider::GetState(ProviderStateRecord* record) {
  return engine_.Call(CallName("GetState"), "", [&]() -> DWORD {
    if (record == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::string stored;
    ReadEntry(engine_, kProvidersSection, name_, stored);
    // Text that is not a decimal number reads as state 0, the value Stop writes.
    record->state = static_cast<DWORD>(ParseDecimal(stored).value_or(0));
    FillProviderActivity(engine_, name_, *record);
    return ERROR_SUCCESS;
  });
}

std::string SimulatedProvider::CallName(const char* operation) const { return "Provider(" + name_ + ")::" + operation; }

// List 2 of WebShield has the key "WebShield/2".
std::string SimulatedProvider::ListKey(DWORD list) const { return name_ + "/" + std::to_string(list); }

}  // namespace enginesim
