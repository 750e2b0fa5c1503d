#pragma once

// LCMapStringW's casing: full Unicode simple case mapping, whatever the locale.

#include "crt/Locale.h"

inline constexpr DWORD LCMAP_LOWERCASE = 0x00000100;
inline constexpr DWORD LCMAP_UPPERCASE = 0x00000200;
inline constexpr DWORD LCMAP_LINGUISTIC_CASING = 0x01000000;

// `sourceSize` -1 maps up to and with the terminator; a `destinationSize` of 0 asks for the size.
int LCMapStringW(LCID locale, DWORD flags, LPCWSTR source, int sourceSize, LPWSTR destination, int destinationSize);
