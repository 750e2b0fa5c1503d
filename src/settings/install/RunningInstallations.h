#pragma once

// The installations running in this process, so that the program's exit can give them time to finish: an
// installer cut off half-way leaves the product half installed.

#include "crt/WinTypes.h"

namespace settings {

// Counts as running for its lifetime.
class RunningInstallation {
 public:
  RunningInstallation();
  ~RunningInstallation();
  RunningInstallation(const RunningInstallation&) = delete;
  RunningInstallation& operator=(const RunningInstallation&) = delete;
};

// How long the program's exit gives a running installation.
inline constexpr DWORD kInstallationExitWait = 60000;

// True once none runs; false when some still ran after `milliseconds` of the process's clock.
bool WaitForInstallations(DWORD milliseconds);

}  // namespace settings
