/*
 * Holds two references to one data library: library_ loads it as the program does and hands out
 * the interfaces, while control_ reaches the test exports of the same copy. Load must have
 * succeeded before a control is used, because the export found is called at once. The second
 * reference also keeps those exports callable after library_ has been unloaded.
 */
#include "LoadedEngine.h"

#include "engine/DataLibraryExports.h"
#include "enginesim/DataLibraryControl.h"
#include "suite/settings/Settings.h"

namespace enginetest {

LoadedEngine::LoadedEngine() : path_(prefix_.InstallDataLibrary(ZM_DATA_LIBRARY, engine::kDataLibraryFileName)) {}

LoadedEngine::~LoadedEngine() {
  // Without a successful Load there is neither a clock to give back nor a reference to release.
  if (control_ == nullptr) {
    return;
  }
  if (clockShared_) {
    Control<enginesim::UseClockFunction>(enginesim::kUseClockExport)(nullptr);
  }
  FreeLibrary(control_);
}

bool LoadedEngine::Load() {
  if (library_.Load(path_) != 0) {
    return false;
  }
  // Loading the same path again adds a reference to the module already loaded, not a second copy
  // with its own state.
  control_ = LoadLibraryW(path_.c_str());
  return control_ != nullptr;
}

IZemroCore* LoadedEngine::Core() {
  IZemroCore* core = nullptr;
  return library_.GetZemro(&core) == 0 ? core : nullptr;
}

IZemroLog* LoadedEngine::Log() {
  IZemroLog* log = nullptr;
  return library_.GetLog(&log) == 0 ? log : nullptr;
}

IZemroFirewall* LoadedEngine::Firewall() {
  IZemroFirewall* firewall = nullptr;
  return library_.GetFirewall(&firewall) == 0 ? firewall : nullptr;
}

std::string LoadedEngine::Journal() const {
  return enginesim::ReadJournal(Control<enginesim::JournalFunction>(enginesim::kJournalExport));
}

void LoadedEngine::InjectFailure(const char* operation, uint32_t status) const {
  Control<enginesim::InjectFailureFunction>(enginesim::kInjectFailureExport)(operation, status);
}

void LoadedEngine::ShareClock(crt::Clock& clock) {
  Control<enginesim::UseClockFunction>(enginesim::kUseClockExport)(&clock);
  clockShared_ = true;
}

DWORD LoadedEngine::SetState(const std::u16string& key, const std::u16string& value) {
  return kdw::settings::SetProperty((u"zemrocfg://enginesim/State/" + key).c_str(), value.c_str());
}

}  // namespace enginetest
