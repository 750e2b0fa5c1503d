// The simulated core's answers to the feature pages' commands. Each call is journaled with what the program
// gave; the sandbox calls want an open configuration.

#include <cstdint>
#include <string>

#include "CallText.h"
#include "DustRangerService.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

// Gives the handle's value in decimal, so a handle of 0x10 is journaled as 16.
std::string HandleText(HANDLE handle) { return std::to_string(reinterpret_cast<uintptr_t>(handle)); }

// Only null is refused. The handle is neither looked up nor dereferenced, so a test can pass any
// non-null value as an open configuration.
DWORD NeedsConfig(HANDLE config) { return config != nullptr ? DWORD{ERROR_SUCCESS} : DWORD{ERROR_INVALID_HANDLE}; }

// The explicit length means the text needs no terminator, but the caller must provide at least
// that many readable bytes. With a null text the length is ignored.
std::string NarrowText(const char* text, DWORD length) {
  return text == nullptr ? std::string("(null)") : std::string(text, length);
}

}  // namespace

// No contents are deleted here: the answer depends only on whether the handle is null.
DWORD SimulatedCore::DeleteSandboxContents(HANDLE config) {
  return engine_.Call("DeleteSandboxContents", HandleText(config), [&] { return NeedsConfig(config); });
}

DWORD SimulatedCore::MountSandboxStorage(HANDLE config) {
  return engine_.Call("MountSandboxStorage", HandleText(config), [&] { return NeedsConfig(config); });
}

// Of the server record only the id reaches the journal, and the answer is success whatever the id
// is.
DWORD SimulatedCore::ConnectTunnelix(const engine::_vpnTunnelixServer& server) {
  return engine_.Call("ConnectTunnelix", std::to_string(server.id), [] { return DWORD{ERROR_SUCCESS}; });
}

// The depth is journaled but not handed to the clean-up service, so it has no influence on the
// clean that starts.
DWORD SimulatedCore::StartSkipfastClean(int32_t depth) {
  return engine_.Call("StartSkipfastClean", std::to_string(depth), [&] { return StartDustRangerClean(engine_); });
}

DWORD SimulatedCore::BootSkipfast() {
  return engine_.Call("BootSkipfast", "", [] { return DWORD{ERROR_SUCCESS}; });
}

// The length is journaled as given, next to the text, so a null text with length 5 reads "(null),
// 5" after the feature number.
DWORD SimulatedCore::ReportFeatureEvent(DWORD feature, const char* text, DWORD length) {
  return engine_.Call("ReportFeatureEvent",
                      std::to_string(feature) + ", " + NarrowText(text, length) + ", " + std::to_string(length),
                      [] { return DWORD{ERROR_SUCCESS}; });
}

// The areas and the three numbers serve the journal only. What the call changes is the running
// state of the task named by taskGuid, and the caller gets the result of that change.
DWORD SimulatedCore::StartTaskOnAreas(LPCWSTR taskGuid, LPCWSTR areas, DWORD first, DWORD second, DWORD third) {
  return engine_.Call("StartTaskOnAreas",
                      CallText(taskGuid) + ", " + CallText(areas) + ", " + std::to_string(first) + ", " +
                          std::to_string(second) + ", " + std::to_string(third),
                      [&]() -> DWORD {
                        // Checked before the task is touched, so a call without areas starts
                        // nothing.
                        if (areas == nullptr) {
                          return ERROR_INVALID_PARAMETER;
                        }
                        return SetTaskRunning(taskGuid, true);
                      });
}

// Both flags are journaled as numbers, TRUE as 1, and no stored setting is reset.
DWORD SimulatedCore::ResetSettings(BOOL programSettings, BOOL shieldSettings) {
  return engine_.Call("ResetSettings", std::to_string(programSettings) + ", " + std::to_string(shieldSettings),
                      [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::ResetSandmoor(HANDLE config) {
  return engine_.Call("ResetSandmoor", HandleText(config), [&] { return NeedsConfig(config); });
}

}  // namespace enginesim
