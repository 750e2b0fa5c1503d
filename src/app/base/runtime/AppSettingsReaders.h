#pragma once

// Small reads of the application's own settings through the engine; each has its fixed answer when the engine
// cannot give the value.

#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"

struct TrayIconSettings {
  int32_t animateIcon;
  int32_t showTaskbarIcon;
};

// Each value is 0 when its read fails; both are 0 without the core.
void GetTrayIconSettings(IZemroCore* core, TrayIconSettings& settings);
// The value in decimal; the home platform's long is 32 bits wide, so "%lu" and "%u" agree.
void UIntToWString(std::u16string& text, DWORD value);
