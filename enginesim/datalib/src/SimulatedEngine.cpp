#include "SimulatedEngine.h"

#include "CallText.h"
#include "StoreLocation.h"
#include "machine/Prefix.h"

namespace enginesim {
namespace {

std::optional<std::filesystem::path> StoreFileNamed(const char* name) {
  const std::optional<std::filesystem::path> folder = StoreFolder();
  if (!folder) {
    return std::nullopt;
  }
  return *folder / name;
}

}  // namespace

SimulatedEngine& SimulatedEngine::Instance() {
  static SimulatedEngine engine;
  return engine;
}

SimulatedEngine::SimulatedEngine()
    : settings_(StoreFileNamed("settings.ini"), &storeSync_),
      uiValues_(StoreFileNamed("uivalues.ini"), &storeSync_),
      core_(*this),
      log_(*this),
      firewall_(*this) {
  // The library keeps its own copy of the machine layer; the Windows paths it is given are those of the
  // machine it is installed on.
  if (const std::optional<std::filesystem::path> prefix = PrefixOfLoadedLibrary()) {
    machine::SetPrefixRoot(*prefix);
  }
  if (const std::optional<std::filesystem::path> journalFile = StoreFileNamed(kJournalFileName)) {
    journal_.KeepInExistingFile(*journalFile);
  }
  sharedEvents_ = std::make_unique<EngineSharedEvents>();
}

DWORD SimulatedEngine::Call(const std::string& name, const std::string& arguments, const std::function<DWORD()>& body) {
  const std::optional<DWORD> injected = failures_.Take(name);
  const DWORD status = injected ? *injected : body();
  journal_.Record(CallLine(name, arguments, status));
  return status;
}

}  // namespace enginesim
