#pragma once

// A text setting of the section "Common" of the product's store, read into a buffer of `length` units as the
// remote-content code reads them: empty when unset, too long or unreadable.

#include <string>

#include "crt/WinTypes.h"

inline constexpr DWORD kCommonSettingLength = 4000;

std::u16string ReadCommonSettingText(LPCWSTR key, DWORD length = kCommonSettingLength);
