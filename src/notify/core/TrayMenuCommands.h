#pragma once

// The tray menu's commands that do more than hand one call to the program: switching every shield on, the
// firewall's internet lock and the two updates behind the settings password.

#include <string>

#include "notify/core/CSystemTray.h"

namespace notify {

// Enables every installed shield and starts those that do not run; the firewall, which has no provider, only
// when it is off. Nothing without the engine.
void SwitchAllShieldsOn(TrayCommandSink& sink);
// Unlocks at once; locking asks the user first. Nothing without the firewall.
void ToggleInternetLock(TrayCommandSink& sink);
// Runs the update command when the settings password of the update area lets the user on.
void RunUpdateCommand(TrayCommandSink& sink, const std::u16string& command);

}  // namespace notify
