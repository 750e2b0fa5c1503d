// The library's exported functions: the four engine entry points and the test control.

#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "DownloadServer.h"
#include "NotificationScenario.h"
#include "SimulatedEngine.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/ModuleObject.h"
#include "enginesim/DataLibraryControl.h"
#include "suite/settings/SettingsPassword.h"

// C linkage keeps the names unmangled, so a loader can look them up by their plain text; default
// visibility exports them even in a build that hides its other symbols.
#define ENGINESIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using enginesim::SimulatedEngine;

// The tables of the library's own copy of the machine layer go when the program frees the library, after the
// engine that filled them.
const crt::ModuleObjectsOwner g_moduleObjects;

// The check and the handing out run as one operation under the export's name, with the reserved
// value as its argument text. The pointer handed out refers to the engine's own object: nothing is
// allocated here, so the caller has nothing to delete.
template <typename Interface>
DWORD HandOut(const char* name, DWORD reserved, Interface** out, Interface& object) {
  return SimulatedEngine::Instance().Call(name, std::to_string(reserved), [&]() -> DWORD {
    // A refused call leaves the caller's pointer as it was, so the status has to be looked at
    // before the pointer is used.
    if (reserved != 0 || out == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *out = &object;
    return ERROR_SUCCESS;
  });
}

// Answers the bytes the text needs with its terminating zero; copies it only when the buffer holds them.
uint32_t CopyOut(const std::string& text, char* buffer, uint32_t size) {
  // The size is in bytes: "ab" needs 3. A caller can pass null to learn the size and then call
  // again; the text may have grown in between, so an answer above the given size means that
  // nothing was copied.
  const auto needed = static_cast<uint32_t>(text.size() + 1);
  if (buffer != nullptr && size >= needed) {
    std::memcpy(buffer, text.c_str(), needed);
  }
  return needed;
}

}  // namespace

// The variant built to test the loader against a library that lacks this export leaves it out.
#ifndef ENGINESIM_WITHOUT_GET_ZEMRO
ENGINESIM_EXPORT DWORD kdwGetZemro(DWORD reserved, IZemroCore** core) {
  // The interface is named explicitly so that an object of a derived class converts to it;
  // deduction from both arguments would conflict.
  const DWORD status = HandOut<IZemroCore>("kdwGetZemro", reserved, core, SimulatedEngine::Instance().core());
  // A use begins only once the core was really handed out, so a refused call needs no matching
  // kdwFreeZemro. The log and firewall exports begin no use.
  if (status == ERROR_SUCCESS) {
    SimulatedEngine::Instance().core().BeginUse();
  }
  return status;
}
#endif

ENGINESIM_EXPORT DWORD kdwGetLog(DWORD reserved, IZemroLog** log) {
  return HandOut<IZemroLog>("kdwGetLog", reserved, log, SimulatedEngine::Instance().log());
}

ENGINESIM_EXPORT DWORD kdwGetFirewall(DWORD reserved, IZemroFirewall** firewall) {
  return HandOut<IZemroFirewall>("kdwGetFirewall", reserved, firewall, SimulatedEngine::Instance().firewall());
}

// Ends a use that kdwGetZemro began. A nonzero reserved value is refused before EndUse, so the use
// then goes on.
ENGINESIM_EXPORT DWORD kdwFreeZemro(DWORD reserved) {
  SimulatedEngine& engine = SimulatedEngine::Instance();
  return engine.Call("kdwFreeZemro", std::to_string(reserved), [&]() -> DWORD {
    if (reserved != 0) {
      return ERROR_INVALID_PARAMETER;
    }
    engine.core().EndUse();
    return ERROR_SUCCESS;
  });
}

ENGINESIM_EXPORT uint32_t enginesim_Journal(char* buffer, uint32_t size) {
  return CopyOut(SimulatedEngine::Instance().journal().Text(), buffer, size);
}

ENGINESIM_EXPORT uint32_t enginesim_LastJsonRequest(char* buffer, uint32_t size) {
  return CopyOut(SimulatedEngine::Instance().core().LastJsonRequest(), buffer, size);
}

ENGINESIM_EXPORT void enginesim_ClearJournal() { SimulatedEngine::Instance().journal().Clear(); }

ENGINESIM_EXPORT void enginesim_InjectFailure(const char* operation, uint32_t status) {
  if (operation != nullptr) {
    SimulatedEngine::Instance().failures().Inject(operation, status);
  }
}

ENGINESIM_EXPORT uint32_t enginesim_SetSettingsPassword(const char16_t* password) {
  SimulatedEngine& engine = SimulatedEngine::Instance();
  // The password goes to the settings directly instead of through WriteEntry, so the store lock
  // that WriteEntry would take has to be taken here.
  std::lock_guard lock(engine.storeMutex());
  return suite::settings::SetSettingsPassword(engine.settings(), password == nullptr ? u"" : password);
}

ENGINESIM_EXPORT void enginesim_SetProviderCounts(const char16_t* provider, uint32_t period, uint32_t scanned,
                                                  uint32_t detected) {
  // A null provider is passed on as empty text, whereas SetCounter below ignores a call with a
  // null name.
  SimulatedEngine::Instance().log().SetProviderCounts(provider == nullptr ? u"" : provider, period, scanned, detected);
}

ENGINESIM_EXPORT void enginesim_SetCounter(const char16_t* name, uint32_t period, uint32_t value) {
  if (name != nullptr) {
    SimulatedEngine::Instance().log().SetCounter(name, period, value);
  }
}

// A null file still reaches the server, as empty text; only a null URL makes the call do nothing.
ENGINESIM_EXPORT void enginesim_SetServedFile(const char16_t* url, const char16_t* file) {
  if (url != nullptr) {
    enginesim::SetServedFile(url, file == nullptr ? u"" : file);
  }
}

ENGINESIM_EXPORT uint32_t enginesim_SetSharedEvent(uint32_t id) {
  // The answer 0 covers both an id without a held event and a SetEvent call that failed.
  return SimulatedEngine::Instance().sharedEvents().Set(id) ? 1 : 0;
}

// Null strings become empty ones at this boundary, here and in the four exports that follow, so
// the engine's code behind them receives no null pointer.
ENGINESIM_EXPORT uint32_t enginesim_RaiseNotification(const char* slot, const char* arguments) {
  return enginesim::RaiseJournaledNotification(SimulatedEngine::Instance(), slot == nullptr ? "" : slot,
                                               arguments == nullptr ? "" : arguments);
}

ENGINESIM_EXPORT uint32_t enginesim_AddStatisticsSample(const char* line) {
  return SimulatedEngine::Instance().log().AddStatisticsSample(line == nullptr ? "" : line);
}

ENGINESIM_EXPORT uint32_t enginesim_ChangeConnections(const char* step, const char* description) {
  return SimulatedEngine::Instance().firewall().ChangeConnections(step == nullptr ? "" : step,
                                                                  description == nullptr ? "" : description);
}

ENGINESIM_EXPORT uint32_t enginesim_ChangeFirewallLog(const char* step, const char* description) {
  return SimulatedEngine::Instance().log().ChangeFirewallLog(step == nullptr ? "" : step,
                                                             description == nullptr ? "" : description);
}

ENGINESIM_EXPORT uint32_t enginesim_ChangeApplicationLists(const char* step, const char* description) {
  return SimulatedEngine::Instance().firewall().ChangeApplicationLists(step == nullptr ? "" : step,
                                                                       description == nullptr ? "" : description);
}

ENGINESIM_EXPORT uint32_t enginesim_OpenEnumerations() {
  SimulatedEngine& engine = SimulatedEngine::Instance();
  // The sum covers the core's task enumerations and the log's: 2 and 1 give 3, and the answer does
  // not show which side holds them.
  return static_cast<uint32_t>(engine.core().OpenTaskEnumerations() + engine.log().OpenEnumerations());
}

ENGINESIM_EXPORT void enginesim_UseClock(crt::Clock* clock) {
  // The library's copy of the machine layer has a clock of its own; a test hands it the one it steps.
  static std::optional<crt::ScopedClock> shared;
  // The old override ends before a new one begins, so two never overlap, and a null clock just
  // ends it. The static holder keeps an override in place after this call returns, until the next
  // call.
  shared.reset();
  if (clock != nullptr) {
    shared.emplace(*clock);
  }
}

ENGINESIM_EXPORT uint32_t enginesim_UnreleasedAreaTexts() {
  return static_cast<uint32_t>(SimulatedEngine::Instance().core().UnreleasedAreaTexts());
}
