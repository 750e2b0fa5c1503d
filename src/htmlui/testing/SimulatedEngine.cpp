/*
 * Installs the simulated engine's data library in a program folder, loads it and takes its core
 * and log from it. A second handle to the same file reaches the extra exports that read the
 * journal, clear it, inject failures and set counts. Those exports are looked up by name on each
 * call and cast to the type declared for them.
 */
#include "htmlui/testing/SimulatedEngine.h"

#include <stdexcept>

#include "engine/DataLibraryExports.h"
#include "enginesim/DataLibraryControl.h"
#include "modules/Modules.h"

namespace htmlui::testing {
namespace {

// The constructor copies to a host folder but loads by this Windows path, so the folder it is
// given must be the one this path maps to.
const std::u16string kInstalledLibrary =
    std::u16string(u"C:\\Program Files\\ZEMRO Software\\Zemro\\") + engine::kDataLibraryFileName;

}  // namespace

SimulatedEngine::SimulatedEngine(const std::filesystem::path& library, const std::filesystem::path& programFolder) {
  std::filesystem::create_directories(programFolder);
  // Throws when the file is already there, so each prefix takes one instance.
  std::filesystem::copy_file(library, programFolder / engine::kDataLibraryFileName);
  if (library_.Load(kInstalledLibrary) != 0 || library_.GetZemro(&core_) != 0 || library_.GetLog(&log_) != 0) {
    throw std::runtime_error("the simulated engine cannot be loaded");
  }
  // Loading a loaded path again returns the same module with one more reference, which the
  // destructor gives back.
  control_ = LoadLibraryW(kInstalledLibrary.c_str());
}

SimulatedEngine::~SimulatedEngine() {
  if (control_ != nullptr) {
    FreeLibrary(control_);
  }
}

std::string SimulatedEngine::Journal() const {
  return enginesim::ReadJournal(
      reinterpret_cast<enginesim::JournalFunction>(GetProcAddress(control_, enginesim::kJournalExport)));
}

void SimulatedEngine::ClearJournal() const {
  reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(control_, enginesim::kClearJournalExport))();
}

void SimulatedEngine::InjectFailure(const char* operation, DWORD status) const {
  reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(control_, enginesim::kInjectFailureExport))(
      operation, status);
}

void SimulatedEngine::SetProviderCounts(const char16_t* provider, DWORD period, DWORD scanned, DWORD detected) const {
  reinterpret_cast<enginesim::SetProviderCountsFunction>(GetProcAddress(control_, enginesim::kSetProviderCountsExport))(
      provider, period, scanned, detected);
}

}  // namespace htmlui::testing
