#pragma once

// The user's way into the safe-browsing desktop: checks that it is enabled and needs no restart, prepares the
// secure DNS and the safe browser's firewall rule, has the desktop made or shown by the secure desktop's pipe,
// and starts the safe browser there, with a start text when one was given.

#include <string>

#include "crt/WinTypes.h"

class Zm5_App;

namespace app {

// How long the switch waits for the desktop to be made.
inline constexpr DWORD kSecureDesktopWait = 5000;

void SwitchToSandmoor(Zm5_App& app, HWND owner, const std::u16string& startText);

}  // namespace app
