#pragma once

// The options of the screen-saver chooser: one per "*.scr" file of the Windows folders, as OPTION markup
// whose value and title are escaped.

#include <string>

namespace settings {

// The options of the system folder, then (under WOW64) of the native system folder, then of the Windows
// folder.
std::u16string ScreenSaverOptions();

}  // namespace settings
