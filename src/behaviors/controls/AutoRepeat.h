#pragma once

// The scroll bars' arrows repeat while held: a first delay, then one line at each tick.

#include "crt/WinTypes.h"

inline constexpr UINT_PTR kRepeatTimer = 1;
inline constexpr UINT kRepeatInterval = 50;
inline constexpr UINT_PTR kRepeatDelayTimer = 2;
inline constexpr UINT kRepeatDelay = 250;
