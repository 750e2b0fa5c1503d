#pragma once

// Facts about the machine that decide how the user interface behaves.

#include "crt/WinTypes.h"

namespace htmlui {

struct WindowsVersion {
  DWORD major = 0;
  DWORD minor = 0;
};

// The version this machine reports (GetVersionExW).
WindowsVersion CurrentWindowsVersion();

// True for 6.1 or later.
bool IsVersion7OrLater(WindowsVersion version);

// Animations are off in a remote session (from Windows NT 5.1 on), on screens less than 701 pixels high and
// on processors clocked between 1 and 600 MHz.
bool AnimationDisabledFor(bool remoteSession, WindowsVersion version, int screenHeight, int cpuMhz);

}  // namespace htmlui

bool IsWindows7OrLater();
bool IsWow64();
// "~MHz" of the first processor; -1 when its key cannot be opened, 0 when the value cannot be read.
int GetCpuMhz();
// The clock is read once per process.
bool IsAnimationDisabled();
