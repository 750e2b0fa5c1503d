// The simulated core's scans of shell areas and its installation of theme and sound-pack files. The engine
// does the work out of the user interface's sight, so each call is only checked and recorded for the journal's
// readers; a scan answers a task GUID of its own.

#include <cstdio>
#include <string>

#include "CallText.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

bool IsEmpty(LPCWSTR text) { return text == nullptr || text[0] == u'\0'; }

std::string AreaScanGuid(uint32_t number) {
  char guid[40] = {};
  std::snprintf(guid, sizeof guid, "{5C4E7A10-0000-4000-8000-%012X}", number);
  return guid;
}

}  // namespace

DWORD SimulatedCore::StartScanOnAreas(LPCWSTR areas, LPWSTR taskGuid, DWORD size) {
  return engine_.Call("StartScanOnAreas", CallText(areas) + ", " + std::to_string(size), [&]() -> DWORD {
    if (IsEmpty(areas) || taskGuid == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    return CopyText(AreaScanGuid(++areaScans_), taskGuid, size);
  });
}

DWORD SimulatedCore::InstallTheme(LPCWSTR path) {
  return engine_.Call("InstallTheme", CallText(path),
                      [&]() -> DWORD { return IsEmpty(path) ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS; });
}

DWORD SimulatedCore::InstallSoundPack(LPCWSTR path) {
  return engine_.Call("InstallSoundPack", CallText(path),
                      [&]() -> DWORD { return IsEmpty(path) ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS; });
}

}  // namespace enginesim
