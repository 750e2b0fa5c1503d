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
// The language module's string whose number is the decimal text (a page's "IDS" value), at most 9,999
// characters; empty when the text is no number or the module has no such string.
std::u16string LanguageStringNumbered(const char16_t* decimal);

// 1033 until the application core sets the configured language.
DWORD UiLanguageId();
void SetUiLanguageId(DWORD languageId);

}  // namespace htmlui
