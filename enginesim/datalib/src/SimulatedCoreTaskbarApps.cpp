// The simulated engine's pinned applications of the safe-browsing desktop: packed taskbar records kept in the
// engine's store in hexadecimal. Until the program first saves a list, the engine offers its predefined records:
// the safe browser, the calculator and notepad.

#include <span>
#include <string>
#include <vector>

#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"
#include "crt/HexText.h"
#include "sandbox/securedesktop/records/TaskbarAppRecord.h"

namespace enginesim {
namespace {

constexpr const char* kTaskbarApps = "TaskbarApps";

sandbox::TaskbarAppRecord Predefined(std::u16string path) {
  sandbox::TaskbarAppRecord record;
  record.predefined = 1;
  record.shown = 1;
  record.path = std::move(path);
  return record;
}

std::vector<sandbox::TaskbarAppRecord> PredefinedApps() {
  return {Predefined(u"C:\\Program Files\\ZEMRO Software\\Zemro\\sdmoor\\SandmoorBrowser.exe"),
          Predefined(u"C:\\Windows\\System32\\calc.exe"), Predefined(u"C:\\Windows\\System32\\notepad.exe")};
}

std::vector<BYTE> StoredApps(SimulatedEngine& engine) {
  std::string hex;
  if (ReadEntry(engine, kSandboxSection, kTaskbarApps, hex) != ERROR_SUCCESS) {
    return sandbox::BuildTaskbarApps(PredefinedApps());
  }
  const std::string bytes = crt::FromHex(hex).value_or("");
  return {bytes.begin(), bytes.end()};
}

}  // namespace

DWORD SimulatedCore::GetSandmoorTaskbarApps(DWORD reserved, BYTE** buffer, DWORD* size) {
  return engine_.Call("GetSandmoorTaskbarApps", std::to_string(reserved), [&]() -> DWORD {
    if (buffer == nullptr || size == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    HandOutBuffer(StoredApps(engine_), buffer, size);
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::SetSandmoorTaskbarApps(DWORD reserved, const BYTE* buffer, DWORD size) {
  return engine_.Call("SetSandmoorTaskbarApps", std::to_string(reserved) + ", " + std::to_string(size), [&]() -> DWORD {
    if (buffer == nullptr && size != 0) {
      return ERROR_INVALID_PARAMETER;
    }
    // Only what reads back as records is kept, so a later walk never meets bytes the program did not mean.
    const std::vector<BYTE> kept =
        size == 0 ? std::vector<BYTE>{}
                  : sandbox::BuildTaskbarApps(sandbox::ReadTaskbarApps(std::span<const BYTE>(buffer, size)));
    return WriteEntry(engine_, kSandboxSection, kTaskbarApps,
                      crt::ToHex(std::string_view(reinterpret_cast<const char*>(kept.data()), kept.size())));
  });
}

}  // namespace enginesim
