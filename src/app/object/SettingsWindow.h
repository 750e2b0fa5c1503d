#pragma once

// The settings window as other parts of the program find it and open it on one of its pages.

#include <string>

#include "crt/WinTypes.h"

class ZmApp;

namespace app {

// The open settings window's handle; null when none is open.
HWND FindSettingsWindow(ZmApp& framework);
// The open settings window loads that contents page; without one, the settings window opens on it.
void OpenSettingsPage(ZmApp& framework, const std::u16string& page);

}  // namespace app
