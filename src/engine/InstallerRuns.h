#pragma once

// Starting the suite's installer: plainly (when setup.ini is missing) or elevated with a command line
// (to add or remove component groups, listed for it in the data folder's "log\InstallGroups.ini").

#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "engine/InstallerCommandLine.h"

namespace kdw::veredi {

class State;

struct GroupChange {
  std::u16string group;
  bool install = false;
};

// Starts the installer without arguments; when `exitCode` is given, waits for it and fills it. True when
// the process was created.
bool RunInstaller(const State& state, DWORD* exitCode);

// Starts the installer elevated with the command line's options and arguments, in the setup folder, and
// waits for its exit code. True when it was started.
bool RunInstallerElevated(const State& state, const InstallerCommandLine& commandLine, HWND owner, DWORD& exitCode);

// Writes the changes to the groups file, runs the installer with " /change_groups" and removes the file
// again. The exit code is the installer's, 0 when it was not started. When the groups file cannot be
// saved nothing is started: the call fails and the thread's last error holds the save error.
bool ChangeInstallGroups(const std::vector<GroupChange>& changes, HWND owner, DWORD& exitCode);

}  // namespace kdw::veredi
