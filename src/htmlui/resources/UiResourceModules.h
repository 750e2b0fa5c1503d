#pragma once

// The resource modules the process keeps from start-up to exit, and the UI language that decides
// right-to-left mirroring.

#include <string>

#include "crt/WinTypes.h"
#include "htmlui/resources/ResDLL.h"
#include "htmlui/resources/ThemeResDll.h"

namespace htmlui {

struct UiResourceModules {
  ResDLL language{true};
  ResDLL common{false};
  ResDLL vorar{false};
  ThemeResDll theme;
};

UiResourceModules& ResourceModules();

// The language module's string of that number; empty when it has none.
std::u16string LanguageString(UINT id);

// 1033 until the application core sets the configured language.
DWORD UiLanguageId();
void SetUiLanguageId(DWORD languageId);

}  // namespace htmlui
