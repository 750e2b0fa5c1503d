#pragma once

// The registered messages of the chest window: "ChestWaitMsg" tells the main window what the chest list is busy
// with, "ChestActionMsg" tells the list that the chest changed. Start-up registers both, so every window of the
// process sees the same numbers.

#include "crt/WinTypes.h"

// "ChestWaitMsg" codes in the first parameter.
inline constexpr WPARAM kChestWaitBegin = 1;
inline constexpr WPARAM kChestWaitEnd = 2;
inline constexpr WPARAM kChestWaitStatus = 3;
inline constexpr WPARAM kChestWaitLoaded = 4;

// "ChestActionMsg" with this first parameter: the chest changed.
inline constexpr WPARAM kChestActionChanged = 1;

UINT ChestWaitMessage();
UINT ChestActionMessage();
