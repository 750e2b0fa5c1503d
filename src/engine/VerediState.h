#pragma once

// Where the suite is installed and what its installer recorded, read afresh by every user: build one,
// Load it, read what is needed, drop it.

#include <string>

#include "engine/SetupInfo.h"

namespace kdw::veredi {

class State {
 public:
  State() = default;
  virtual ~State() = default;

  // Finds the folders in the registry and reads setup.ini; when setup.ini cannot be read, runs the
  // installer once, waits for it and reads again. False when no registry location is complete or
  // setup.ini still cannot be read; what was found stays filled.
  bool Load();

  std::u16string programFolder;
  std::u16string dataFolder;
  std::u16string setupFolder;
  std::u16string installerProgram;
  SetupInfo setup;

 private:
  bool FindInstallFolders();
};

// False when no state loads or the group is not recorded (identifiers compare exactly).
bool IsVerediComponentInstalled(const std::u16string& group);

}  // namespace kdw::veredi
