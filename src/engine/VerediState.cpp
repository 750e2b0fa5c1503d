/*
 * Locates the installed suite through HKEY_LOCAL_MACHINE and loads what its installer recorded.
 * Load has FindInstallFolders fill the folders, derives the installer and setup.ini paths from
 * them, then reads the file. IsVerediComponentInstalled repeats all this on a temporary State, so
 * a mere query can start the installer and wait for it.
 */
#include "engine/VerediState.h"

#include <optional>

#include "engine/InstallerRuns.h"
#include "engine/PathHelpers.h"
#include "engine/RegistryReaders.h"

namespace kdw::veredi {
namespace {

struct InstallLocation {
  const char16_t* subKey;
  const char16_t* programFolderValue;
  const char16_t* dataFolderValue;  // null: the location has no data folder
};

// The current layout first, then the two older ones.
constexpr InstallLocation kInstallLocations[] = {
    {u"Software\\ZEMRO Software\\Zemro", u"ProgramFolder", u"DataFolder"},
    {u"Software\\KELDO Software\\Zemro", u"ProgramFolder", u"DataFolder"},
    {u"Software\\KELDO Software\\Zemro\\5.0", u"ProgramFolder", u"DataFolder"},
    {u"Software\\KELDO Software\\Zemro\\4.0", u"Zemro4ProgramFolder", nullptr},
};

// The process's own view, then the 64-bit one.
constexpr REGSAM kRegistryViews[] = {0, KEY_WOW64_64KEY};

std::optional<std::u16string> ReadText(const char16_t* subKey, const char16_t* value, REGSAM view) {
  std::u16string text;
  if (!RegReadString(HKEY_LOCAL_MACHINE, subKey, value, text, view)) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

bool State::FindInstallFolders() {
  // The view is the outer loop, so an older layout in the process's own view wins over the current
  // one in the 64-bit view.
  for (const REGSAM view : kRegistryViews) {
    for (const InstallLocation& location : kInstallLocations) {
      const std::optional<std::u16string> program = ReadText(location.subKey, location.programFolderValue, view);
      if (!program) {
        continue;
      }
      std::optional<std::u16string> data;
      if (location.dataFolderValue != nullptr) {
        data = ReadText(location.subKey, location.dataFolderValue, view);
        if (!data) {
          continue;
        }
      }
      // Members are assigned only once the location is complete, so folders of two locations never
      // mix.
      programFolder = *program;
      dataFolder = data.value_or(u"");
      const std::optional<std::u16string> setup = ReadText(location.subKey, u"SetupFolder", view);
      setupFolder = setup ? *setup : PathCombine(programFolder, u"setup");
      return true;
    }
  }
  return false;
}

bool State::Load() {
  if (!FindInstallFolders()) {
    return false;
  }
  installerProgram = PathCombine(setupFolder, u"veredi.exe");
  // ReadSetupIni takes its path from setup, so these come before it.
  setup.setupFolder = setupFolder;
  setup.setupIniPath = PathCombine(setupFolder, u"setup.ini");
  if (setup.ReadSetupIni()) {
    return true;
  }
  DWORD exitCode = 0;  // asking for it makes the run wait for the installer
  // The second read happens only when RunInstaller reports success.
  return RunInstaller(*this, &exitCode) && setup.ReadSetupIni();
}

bool IsVerediComponentInstalled(const std::u16string& group) {
  State state;
  if (!state.Load()) {
    return false;
  }
  const auto found = state.setup.componentGroups.find(group);
  // A group recorded as false also answers false.
  return found != state.setup.componentGroups.end() && found->second;
}

}  // namespace kdw::veredi
