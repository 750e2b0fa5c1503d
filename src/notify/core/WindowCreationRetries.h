#pragma once

// Hidden windows made at start-up may meet a framework short of memory while the machine is still busy
// starting: such a creation is tried again a few times before the program goes on without the window.

#include <functional>

#include "crt/WinTypes.h"

namespace notify {

inline constexpr int kWindowCreationAttempts = 5;
inline constexpr DWORD kWindowCreationRetryDelay = 100;

// Runs `create` until it no longer fails for want of memory (std::bad_alloc), at most kWindowCreationAttempts
// times, waiting kWindowCreationRetryDelay ms between tries; answers its last result, FALSE when memory never
// sufficed.
BOOL CreateWithRetries(const std::function<BOOL()>& create);

}  // namespace notify
