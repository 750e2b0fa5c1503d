#pragma once

// Starts a program of the prefix as a real child process that shares the machine.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProcessObject.h"
#include "crt/WinTypes.h"

namespace shell {

struct LaunchRequest {
  std::u16string program;  // a Windows path
  std::vector<std::u16string> arguments;
  std::u16string directory;    // a Windows path, or empty for the current directory
  std::u16string commandLine;  // as the caller wrote it, quotes included
  std::u16string desktop;      // the desktop the child starts on; empty for the caller's
  bool elevated = false;       // the child's token is an elevated administrator's
};

// Null with the Windows error when the program is missing, no program, or cannot be started.
std::shared_ptr<ProcessObject> Launch(const LaunchRequest& request, DWORD& error);

}  // namespace shell
